# The time groups: the editor, the type settings dialog and the sending to
# the panels.
#
# vt_timegroups: the editor and the settings table, without widgets.
add_library(vt_timegroups STATIC
  ${CMAKE_CURRENT_LIST_DIR}/timegroupeditor.cpp ${CMAKE_CURRENT_LIST_DIR}/timegroupeditor.h
  ${CMAKE_CURRENT_LIST_DIR}/timegroupsettings.cpp ${CMAKE_CURRENT_LIST_DIR}/timegroupsettings.h
)
set_target_properties(vt_timegroups PROPERTIES AUTOMOC ON)
target_include_directories(vt_timegroups PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_timegroups PUBLIC vt_editing vt_schema vt_settings Qt6::Core Qt6::Sql)

# vt_timegroups_ui: the time-group page and frmTimeGroupSettings.
add_library(vt_timegroups_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/timegrouppage.cpp ${CMAKE_CURRENT_LIST_DIR}/timegrouppage.h
  ${CMAKE_CURRENT_LIST_DIR}/frmtimegroupsettings.cpp ${CMAKE_CURRENT_LIST_DIR}/frmtimegroupsettings.h
)
set_target_properties(vt_timegroups_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_timegroups_ui PUBLIC vt_timegroups vt_editing_ui vt_gridlayout_ui vt_operators_ui vt_panelrun_ui Qt6::Widgets)

# vt_timegroups_panelops: the time groups on the panels, on the
# panel-operation run.
add_library(vt_timegroups_panelops STATIC
  ${CMAKE_CURRENT_LIST_DIR}/timegroupsend.cpp ${CMAKE_CURRENT_LIST_DIR}/timegroupsend.h
)
target_include_directories(vt_timegroups_panelops PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_timegroups_panelops PUBLIC
  vt_timegroups vt_panelrun vt_protocol_cards vt_database vt_operators vt_settings Qt6::Core Qt6::Sql)

# The module that places the page into frSettings(0).
add_library(vt_timegroups_module STATIC
  ${CMAKE_CURRENT_LIST_DIR}/timegroupsmodule.cpp ${CMAKE_CURRENT_LIST_DIR}/timegroupsmodule.h
)
set_target_properties(vt_timegroups_module PROPERTIES AUTOMOC ON)
target_include_directories(vt_timegroups_module PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_timegroups_module PUBLIC vt_mainwindow_ui vt_timegroups_ui vt_timegroups_panelops
  vt_panelrun_ui Qt6::Widgets)
