# The access-record pieces in the main window, against fake panels on loopback.
vt_add_test(test_recordsmodule GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_recordsmodule.cpp
  LIBS vt_modules vt_test_schema vt_fakepanel)
