# Access records on the main window (vt_records_module): the access-data
# page, the record-memory controls in frLOGMemory, the daily download and
# the database operations and backup dialog, and the automatic backup as
# the clock ticks.
add_library(vt_records_module STATIC
  ${CMAKE_CURRENT_LIST_DIR}/recordsmodule.cpp ${CMAKE_CURRENT_LIST_DIR}/recordsmodule.h
)
set_target_properties(vt_records_module PROPERTIES AUTOMOC ON)
target_link_libraries(vt_records_module PUBLIC
  vt_accessview_ui vt_records_download_ui vt_records_counters_ui
  vt_panelrun_ui vt_fileopener vt_mainwindow_ui Qt6::Widgets)
