# The visitor page in a loaded main window, offscreen over a real data
# folder with the build's language database.
get_property(VT_LANG_DB_FOR_VISITORWINDOW GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_cardholders_visitorwindow GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_visitorwindow.cpp
  LIBS vt_modules vt_test_schema)
target_compile_definitions(test_cardholders_visitorwindow PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_VISITORWINDOW}")
add_dependencies(test_cardholders_visitorwindow vt_langdb)
