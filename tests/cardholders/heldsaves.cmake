# The card-holder and visitor saves while another station's process holds
# the database file.
vt_add_test(test_cardholders_heldsaves
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_heldsaves.cpp ${CMAKE_CURRENT_LIST_DIR}/visitor_fixture.h
          ${CMAKE_CURRENT_LIST_DIR}/cardholder_fixture.h
  LIBS vt_cardholders vt_visitors vt_test_schema Qt6::Gui)
target_compile_definitions(test_cardholders_heldsaves PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_cardholders_heldsaves vt_test_dbpeer)
