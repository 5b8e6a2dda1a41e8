# The live intake: cutting and checks, status messages, the access events'
# rows and snapshots, the live socket against the fake panel, the page.
vt_add_test(test_liveintake
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_liveintake.cpp
  LIBS vt_liveintake)
vt_add_test(test_liveevents
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_liveevents.cpp
  LIBS vt_liveintake vt_test_schema vt_fakecamera)
vt_add_test(test_livemonitoring GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_livemonitoring.cpp
  LIBS vt_modules vt_test_schema vt_fakepanel vt_fakecamera)
