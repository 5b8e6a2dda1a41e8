# Saves and reads of the time groups, the daily permissions, the group
# calendars and the relay week while another station's process holds the
# file.
vt_add_test(test_held_saves
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/heldsave_test.cpp ${CMAKE_CURRENT_LIST_DIR}/groupcalendar_fixture.h
  LIBS vt_timegroups vt_calendars vt_relayschedule vt_schema vt_fakepanel)
target_compile_definitions(test_held_saves PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_held_saves vt_test_dbpeer)
