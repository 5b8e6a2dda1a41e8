# The global zones editor: its rows on a real database file, and the window
find_package(Qt6 REQUIRED COMPONENTS Test)
# on the real main window with the access-group page's zone choosers.
vt_add_test(test_globalzones SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_globalzones.cpp LIBS vt_test_schema vt_panelsettings)
vt_add_test(test_globalzoneswindow GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_globalzoneswindow.cpp
  LIBS vt_modules vt_test_schema Qt6::Test)
