# The monitoring board, the event lists by monitor mode and the detail pane
# (vt_monitorlists, no widgets), and the monitoring page (vt_monitorpage_ui).
add_library(vt_monitorlists STATIC
  ${CMAKE_CURRENT_LIST_DIR}/monitorboard.cpp ${CMAKE_CURRENT_LIST_DIR}/monitorboard.h
  ${CMAKE_CURRENT_LIST_DIR}/monitorqueries.cpp ${CMAKE_CURRENT_LIST_DIR}/monitorqueries.h
  ${CMAKE_CURRENT_LIST_DIR}/monitorlists.cpp ${CMAKE_CURRENT_LIST_DIR}/monitorlists.h
)
set_target_properties(vt_monitorlists PROPERTIES AUTOMOC ON)
target_include_directories(vt_monitorlists PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_monitorlists PUBLIC
  vt_schema vt_gridlayout vt_paneltable vt_cameralookup vt_settings vt_platform Qt6::Core Qt6::Gui Qt6::Sql)

add_library(vt_monitorpage_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/monitorboardview.cpp ${CMAKE_CURRENT_LIST_DIR}/monitorboardview.h
  ${CMAKE_CURRENT_LIST_DIR}/monitoringpage.cpp ${CMAKE_CURRENT_LIST_DIR}/monitoringpage.h
)
set_target_properties(vt_monitorpage_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_monitorpage_ui PUBLIC
  vt_monitorlists vt_cameralookup vt_mainwindow_ui vt_gridlayout_ui vt_settings vt_operators Qt6::Widgets)
