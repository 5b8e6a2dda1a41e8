# Group calendars and daily access permissions.
#
# vt_calendars: the daily-permission list and its send, the group calendar
# editor and the calendar sends, without widgets.
add_library(vt_calendars STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dailypermission.cpp ${CMAKE_CURRENT_LIST_DIR}/dailypermission.h
  ${CMAKE_CURRENT_LIST_DIR}/groupcalendar.cpp ${CMAKE_CURRENT_LIST_DIR}/groupcalendar.h
  ${CMAKE_CURRENT_LIST_DIR}/groupcalendarsend.cpp ${CMAKE_CURRENT_LIST_DIR}/groupcalendarsend.h
)
set_target_properties(vt_calendars PROPERTIES AUTOMOC ON)
target_include_directories(vt_calendars PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_calendars PUBLIC
  vt_editing vt_gridlayout vt_panelrun vt_protocol_records vt_database vt_operators vt_settings Qt6::Core Qt6::Sql)

# vt_calendars_ui: the two dialogs.
add_library(vt_calendars_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frmdailypermission.cpp ${CMAKE_CURRENT_LIST_DIR}/frmdailypermission.h
  ${CMAKE_CURRENT_LIST_DIR}/frmtimezonecalendar.cpp ${CMAKE_CURRENT_LIST_DIR}/frmtimezonecalendar.h
)
set_target_properties(vt_calendars_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_calendars_ui PUBLIC vt_calendars vt_editing_ui vt_gridlayout_ui vt_settings_ui vt_panelrun_ui Qt6::Widgets)

# vt_calendars_module: the dialogs' openers on the main window.
add_library(vt_calendars_module STATIC
  ${CMAKE_CURRENT_LIST_DIR}/calendarsmodule.cpp ${CMAKE_CURRENT_LIST_DIR}/calendarsmodule.h
)
set_target_properties(vt_calendars_module PROPERTIES AUTOMOC ON)
target_include_directories(vt_calendars_module PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_calendars_module PUBLIC
  vt_calendars_ui vt_mainwindow_ui vt_panelrun_ui Qt6::Widgets)
