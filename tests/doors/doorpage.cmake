# The door page's panel list: the chosen panel's door names on the door
# relays and the schedule's device boxes, offscreen over a real data folder.
get_property(VT_LANG_DB_FOR_DOORPAGE GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_doorpagepanel GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_doorpagepanel.cpp
  LIBS vt_modules vt_test_schema vt_fakepanel)
target_compile_definitions(test_doorpagepanel PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_DOORPAGE}")
add_dependencies(test_doorpagepanel vt_langdb)
