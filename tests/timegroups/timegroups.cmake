# The time-group editor and its settings over a real database, the page
# and the type settings dialog offscreen, and the sending to fake panels.
find_package(Qt6 REQUIRED COMPONENTS Test)
vt_add_test(test_timegroup_settings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/timegroup_test_settings.cpp
  LIBS vt_timegroups vt_protocol_cards)
vt_add_test(test_timegroup_page GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/timegroup_test_page.cpp ${CMAKE_CURRENT_LIST_DIR}/timegroup_fixture.h
  LIBS vt_timegroups_ui vt_groups_ui Qt6::Test)
vt_add_test(test_timegroup_dialog GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/timegroup_test_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/timegroup_fixture.h
  LIBS vt_timegroups_ui vt_protocol_cards Qt6::Test)
vt_add_test(test_timegroup_send
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/timegroup_test_send.cpp
  LIBS vt_timegroups_panelops vt_schema vt_fakepanel)
get_property(VT_LANG_DB_FOR_TIMEGROUPS GLOBAL PROPERTY VT_LANG_DB_FILE)
target_compile_definitions(test_timegroup_page PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_TIMEGROUPS}")
add_dependencies(test_timegroup_page vt_langdb)
vt_add_test(test_timegroup_window GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/timegroup_test_window.cpp
  LIBS vt_modules vt_test_schema vt_fakepanel Qt6::Test)
