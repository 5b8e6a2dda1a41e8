# The access-group editor and the door-rights table.
#
# vt_groups: the editor, the save with its door-rights rebuild and the
# walks over all groups, without widgets.
add_library(vt_groups STATIC
  ${CMAKE_CURRENT_LIST_DIR}/groupservices.h
  ${CMAKE_CURRENT_LIST_DIR}/doorrights.cpp ${CMAKE_CURRENT_LIST_DIR}/doorrights.h
  ${CMAKE_CURRENT_LIST_DIR}/accessgroupeditor.cpp ${CMAKE_CURRENT_LIST_DIR}/accessgroupeditor.h
)
set_target_properties(vt_groups PROPERTIES AUTOMOC ON)
target_include_directories(vt_groups PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_groups PUBLIC
  vt_editing vt_schema vt_paneltable vt_panels vt_doorcaptions vt_operators vt_settings Qt6::Core Qt6::Sql)

# vt_groups_ui: the access-group page.
add_library(vt_groups_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/accessgrouppage.cpp ${CMAKE_CURRENT_LIST_DIR}/accessgrouppage.h
)
set_target_properties(vt_groups_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_groups_ui PUBLIC vt_groups vt_editing_ui vt_gridlayout_ui vt_operators_ui vt_panelrun_ui Qt6::Widgets)

# vt_groups_panelops: the access groups on the panels (the send to the
# selected or every panel and the erase), on the panel-operation run.
add_library(vt_groups_panelops STATIC
  ${CMAKE_CURRENT_LIST_DIR}/accessgroupsend.cpp ${CMAKE_CURRENT_LIST_DIR}/accessgroupsend.h
)
target_include_directories(vt_groups_panelops PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_groups_panelops PUBLIC
  vt_panelrun vt_protocol_cards vt_database vt_operators vt_settings Qt6::Core Qt6::Sql)
