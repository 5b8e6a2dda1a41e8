# The hand-operated door commands and the all-panel alarm cancel, against
# fake panels on loopback.
vt_add_test(test_doorcommandrun
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_doorcommandrun.cpp ${CMAKE_CURRENT_LIST_DIR}/test_alarmbroadcast.cpp
  LIBS vt_doorcommands vt_database vt_fakepanel)
vt_add_test(test_manualpass
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_manualpass.cpp
  LIBS vt_manualpass vt_database vt_fakepanel vt_test_schema)
