# The camera editor over a real database with its window offscreen, and
# its opener on the main window.
find_package(Qt6 REQUIRED COMPONENTS Test)
vt_add_test(test_cameraeditor GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cameraeditor.cpp
  LIBS vt_cameraeditor_ui vt_cameralookup vt_schema Qt6::Test)
vt_add_test(test_cameraeditor_window GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cameraeditor_window.cpp
  LIBS vt_modules vt_test_schema Qt6::Test)
