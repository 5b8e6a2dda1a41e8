# Live monitoring on the main window: the monitoring page and its state.
add_library(vt_monitoring_module STATIC
  ${CMAKE_CURRENT_LIST_DIR}/monitorstate.h
  ${CMAKE_CURRENT_LIST_DIR}/monitoringmodule.cpp ${CMAKE_CURRENT_LIST_DIR}/monitoringmodule.h
)
set_target_properties(vt_monitoring_module PROPERTIES AUTOMOC ON)
target_include_directories(vt_monitoring_module PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_monitoring_module PUBLIC vt_mainwindow_ui vt_monitorpage_ui vt_live_ui vt_cameralookup
  vt_boardactions vt_doorcommands Qt6::Widgets)
