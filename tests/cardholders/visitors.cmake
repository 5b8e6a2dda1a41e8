# The visitor page with its door choice, and the photos of both editors
# with scripted file dialogs and the fake webcam, offscreen.
get_property(VT_LANG_DB_FOR_VISITORS GLOBAL PROPERTY VT_LANG_DB_FILE)
foreach(t IN ITEMS visitorpage visitordoors photos)
  vt_add_test(test_cardholders_${t} GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_${t}.cpp ${CMAKE_CURRENT_LIST_DIR}/visitorpage_fixture.h
            ${CMAKE_CURRENT_LIST_DIR}/visitor_fixture.h ${CMAKE_CURRENT_LIST_DIR}/cardholder_fixture.h
    LIBS vt_visitors_ui vt_fakewebcam vt_test_schema Qt6::Test)
  target_compile_definitions(test_cardholders_${t} PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_VISITORS}")
  add_dependencies(test_cardholders_${t} vt_langdb)
endforeach()
# The photo test asks another process whether the program still holds its
# lock on its database.
target_compile_definitions(test_cardholders_photos PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_cardholders_photos vt_test_dbpeer)
