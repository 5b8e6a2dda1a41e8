# Card holders and visitors on the main window: their grids and the editors'
# flags.
add_library(vt_cardholders_module STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cardholdersmodule.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholdersmodule.h
  ${CMAKE_CURRENT_LIST_DIR}/visitormanualpass.cpp ${CMAKE_CURRENT_LIST_DIR}/visitormanualpass.h
)
set_target_properties(vt_cardholders_module PROPERTIES AUTOMOC ON)
target_include_directories(vt_cardholders_module PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_cardholders_module PUBLIC vt_mainwindow_ui vt_cardholders_ui vt_visitors_ui
  vt_cardholders_panelops_ui vt_panelrun_ui vt_records_counters_ui vt_manualpass Qt6::Widgets)
