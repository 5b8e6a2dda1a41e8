# Access records: the view of the last records (vt_records, no widgets) and
# its grid on the main window (vt_records_module).
add_library(vt_records STATIC
  ${CMAKE_CURRENT_LIST_DIR}/accessdataview.cpp ${CMAKE_CURRENT_LIST_DIR}/accessdataview.h
)
target_include_directories(vt_records PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_records PUBLIC vt_mainwindow Qt6::Core Qt6::Sql)

add_library(vt_records_module STATIC
  ${CMAKE_CURRENT_LIST_DIR}/recordsmodule.cpp ${CMAKE_CURRENT_LIST_DIR}/recordsmodule.h
)
set_target_properties(vt_records_module PROPERTIES AUTOMOC ON)
target_link_libraries(vt_records_module PUBLIC vt_records vt_mainwindow_ui Qt6::Widgets)
