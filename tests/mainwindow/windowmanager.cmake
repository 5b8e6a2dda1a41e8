# The panel settings window on a real desktop: a private X server of
# 1024 x 768 pixels, a window manager that frames windows (openbox) and a
# desktop bar it keeps off the free area. The test sets its own display up
# and runs its windows there in a process of its own.
find_package(X11 REQUIRED)
if(NOT TARGET X11::xcb)
  message(FATAL_ERROR "the desktop bar of the window-manager test needs libxcb (tools/setup.sh installs it)")
endif()
add_executable(vt_test_desktopbar ${CMAKE_CURRENT_LIST_DIR}/desktopbar.cpp)
target_link_libraries(vt_test_desktopbar PRIVATE X11::xcb)

get_property(VT_LANG_DB_FOR_WM GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_window_placement_wm GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_window_placement_wm.cpp
  LIBS vt_modules vt_test_schema Qt6::Test)
target_compile_definitions(test_window_placement_wm PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_WM}"
  VT_DESKTOPBAR="$<TARGET_FILE:vt_test_desktopbar>")
add_dependencies(test_window_placement_wm vt_langdb vt_test_desktopbar)
# The windows' part runs in the process the test starts on its desktop.
set_property(TEST test_window_placement_wm APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-PanelSettingsOnTheDesktop.*")
# Qt on X keeps D-Bus's and fontconfig's set-up for the life of the process.
if(VT_LSAN_GTK_ENV)
  set_property(TEST test_window_placement_wm APPEND PROPERTY ENVIRONMENT "${VT_LSAN_GTK_ENV}")
endif()
