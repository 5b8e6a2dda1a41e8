# The window on the real main window, against the fake panel and the fake
# UDP panel on loopback.
vt_add_test(test_panelsettingswindow GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_panelsettingswindow.cpp
  LIBS vt_modules vt_test_schema vt_fakepanel)
