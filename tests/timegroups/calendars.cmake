# Daily permissions and group calendars: the logic over a real database and
# fake panels on loopback, and the dialogs offscreen.
get_property(VT_LANG_DB_FOR_CALENDARS GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_dailypermission
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dailypermission_test.cpp ${CMAKE_CURRENT_LIST_DIR}/groupcalendar_fixture.h
  LIBS vt_calendars vt_schema vt_fakepanel)
target_compile_definitions(test_dailypermission PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_CALENDARS}")
add_dependencies(test_dailypermission vt_langdb)
find_package(Qt6 REQUIRED COMPONENTS Test)
vt_add_test(test_groupcalendar
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/groupcalendar_test.cpp ${CMAKE_CURRENT_LIST_DIR}/groupcalendar_fixture.h
  LIBS vt_calendars vt_schema vt_fakepanel Qt6::Test)
vt_add_test(test_groupcalendar_dialogs GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/groupcalendar_dialogs_test.cpp ${CMAKE_CURRENT_LIST_DIR}/groupcalendar_fixture.h
  LIBS vt_calendars_ui vt_modules vt_schema vt_fakepanel vt_test_schema Qt6::Test)
