# The main window's panel lists and "Panel Ara" against fake panels on
# loopback, and the vt-fakepanel program answering the window's search.
find_package(Qt6 REQUIRED COMPONENTS Test)
vt_add_test(test_mainwindow_panels GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_frmmain_panels.cpp
  LIBS vt_modules vt_test_schema vt_fakepanel Qt6::Test)
target_compile_definitions(test_mainwindow_panels PRIVATE VT_FAKEPANEL_PATH="$<TARGET_FILE:vt-fakepanel>")
add_dependencies(test_mainwindow_panels vt-fakepanel)

# The card-holder page's panel work and the visitor page on the main window,
# against fake panels on loopback.
vt_add_test(test_mainwindow_cardholders GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cardholders_window.cpp
  LIBS vt_modules vt_test_schema vt_fakepanel vt_fakewebcam)
