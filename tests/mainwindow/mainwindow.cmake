# The main window's life: start-up over fixture data folders, daily jobs,
# the clock timer, and the window itself.
vt_add_test(test_mainwindow_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_startup.cpp
  LIBS vt_mainwindow vt_test_schema)
vt_add_test(test_mainwindow_dailyjobs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dailyjobs.cpp LIBS vt_mainwindow)
vt_add_test(test_mainwindow_clocktimer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_clocktimer.cpp
  LIBS vt_mainwindow vt_test_schema)
vt_add_test(test_mainwindow_frmmain GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_frmmain.cpp ${CMAKE_CURRENT_LIST_DIR}/test_modules.cpp
  LIBS vt_modules vt_test_schema vt_fakecamera vt_faketerminal)
# The quick start's data folder, and its sample card holders sent to a fake
# panel on loopback.
vt_add_test(test_mainwindow_datafolder
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_datafolder.cpp
  LIBS vt_mainwindow vt_cardholders_panelops vt_schema vt_test_schema vt_fakepanel vt_protocol_records)
target_include_directories(test_mainwindow_datafolder PRIVATE ${CMAKE_SOURCE_DIR}/tests/cardholders)
vt_add_test(test_mainwindow_pagewidgets GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pagewidgets.cpp
  LIBS vt_mainwindow_ui)
