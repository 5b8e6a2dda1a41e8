# The access-data view and its page.
get_property(VT_LANG_DB_FOR_ACCESSVIEW GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_accessview GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_accessview.cpp
  LIBS vt_accessview_ui)
target_compile_definitions(test_accessview PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_ACCESSVIEW}")
add_dependencies(test_accessview vt_langdb)
