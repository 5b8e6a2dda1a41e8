# Card holders: the editor and list logic over a real database, and the
# page offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
vt_add_test(test_cardholders_editor
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cardholdereditor.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholder_fixture.h
  LIBS vt_cardholders vt_test_schema)
# Another station's process that changes a card holder while the editor shows him.
target_compile_definitions(test_cardholders_editor PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_cardholders_editor vt_test_dbpeer)
vt_add_test(test_cardholders_page GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cardholderpage.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholder_fixture.h
  LIBS vt_cardholders_ui vt_test_schema Qt6::Test)
get_property(VT_LANG_DB_FOR_CARDHOLDERS GLOBAL PROPERTY VT_LANG_DB_FILE)
target_compile_definitions(test_cardholders_page PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_CARDHOLDERS}")
add_dependencies(test_cardholders_page vt_langdb)
# Another station's process that changes the shown card holder.
target_compile_definitions(test_cardholders_page PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_cardholders_page vt_test_dbpeer)
