# The access-group page in a loaded main window, offscreen over a real data
# folder with the build's language database.
get_property(VT_LANG_DB_FOR_GROUPWINDOW GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_groups_window GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_accessgroupwindow.cpp
  LIBS vt_modules vt_test_schema)
target_compile_definitions(test_groups_window PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_GROUPWINDOW}")
add_dependencies(test_groups_window vt_langdb)
# Another station's process saving a group beside the window.
target_compile_definitions(test_groups_window PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_groups_window vt_test_dbpeer)
