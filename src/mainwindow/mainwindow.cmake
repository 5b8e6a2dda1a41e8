# The main window's life: start-up, clock timer with the daily jobs,
# shut-down, the data folder (vt_mainwindow, no widgets),
# and the main window itself (vt_mainwindow_ui).
add_library(vt_mainwindow STATIC
  ${CMAKE_CURRENT_LIST_DIR}/clocktimer.cpp ${CMAKE_CURRENT_LIST_DIR}/clocktimer.h
  ${CMAKE_CURRENT_LIST_DIR}/dailyjobs.cpp ${CMAKE_CURRENT_LIST_DIR}/dailyjobs.h
  ${CMAKE_CURRENT_LIST_DIR}/datafolder.cpp ${CMAKE_CURRENT_LIST_DIR}/datafolder.h
  ${CMAKE_CURRENT_LIST_DIR}/events.h
  ${CMAKE_CURRENT_LIST_DIR}/maincontext.cpp ${CMAKE_CURRENT_LIST_DIR}/maincontext.h
  ${CMAKE_CURRENT_LIST_DIR}/shutdown.cpp ${CMAKE_CURRENT_LIST_DIR}/shutdown.h
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp ${CMAKE_CURRENT_LIST_DIR}/startup.h
  ${CMAKE_CURRENT_LIST_DIR}/startupstate.h
)
set_target_properties(vt_mainwindow PROPERTIES AUTOMOC ON)
target_include_directories(vt_mainwindow PUBLIC ${CMAKE_SOURCE_DIR}/src)
# SQLite itself (the library Qt's driver runs on): whether it opened the
# main database read-only.
find_package(SQLite3 REQUIRED)
target_link_libraries(vt_mainwindow PUBLIC
  vt_schema vt_panels vt_panelrun vt_protocol vt_settings vt_operators Qt6::Core Qt6::Sql Qt6::Network
  PRIVATE SQLite::SQLite3)

add_library(vt_mainwindow_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frmmain.cpp ${CMAKE_CURRENT_LIST_DIR}/frmmain.h
  ${CMAKE_CURRENT_LIST_DIR}/mainwindowshell.h
  ${CMAKE_CURRENT_LIST_DIR}/pagewidgets.cpp ${CMAKE_CURRENT_LIST_DIR}/pagewidgets.h
)
set_target_properties(vt_mainwindow_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_mainwindow_ui PUBLIC vt_mainwindow vt_panelrun_ui vt_settings_ui vt_windowplacement Qt6::Widgets)
