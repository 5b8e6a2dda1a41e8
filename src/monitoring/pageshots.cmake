# vt480-pageshots <folder>: the monitoring page and the access-data page of
# a sample station, drawn offscreen for the documentation.
add_executable(vt480-pageshots ${CMAKE_CURRENT_LIST_DIR}/pageshots_main.cpp)
target_link_libraries(vt480-pageshots PRIVATE vt_monitorpage_ui vt_accessview_ui vt_schema Qt6::Widgets)
