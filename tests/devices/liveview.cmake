find_package(Qt6 REQUIRED COMPONENTS Test)
# The live camera view: the opener against the fake camera and the fake
# camera library, the live window and its close.
vt_add_test(test_liveview GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_liveview.cpp
  LIBS vt_liveview_ui vt_fakecamera vt_schema Qt6::Test)
get_property(VT_LANG_DB_FOR_LIVEVIEW GLOBAL PROPERTY VT_LANG_DB_FILE)
target_compile_definitions(test_liveview PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_LIVEVIEW}")
add_dependencies(test_liveview vt_langdb)
