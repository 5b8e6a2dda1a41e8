# The main window's life: start-up over fixture data folders, daily jobs,
# the automatic backup, and the window itself.
vt_add_test(test_mainwindow_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_startup.cpp ${CMAKE_CURRENT_LIST_DIR}/test_startup_fixture.h
  LIBS vt_mainwindow)
vt_add_test(test_mainwindow_dailyjobs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dailyjobs.cpp LIBS vt_mainwindow)
vt_add_test(test_mainwindow_backup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_backup.cpp ${CMAKE_CURRENT_LIST_DIR}/test_startup_fixture.h
  LIBS vt_mainwindow)
vt_add_test(test_mainwindow_frmmain GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_frmmain.cpp ${CMAKE_CURRENT_LIST_DIR}/test_startup_fixture.h
  LIBS vt_mainwindow_ui)
