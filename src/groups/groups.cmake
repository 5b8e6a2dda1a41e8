# The access-group editor and the door-rights table.
#
# vt_groups: the editor, the save with its door-rights rebuild and the
# walks over all groups, without widgets.
add_library(vt_groups STATIC
  ${CMAKE_CURRENT_LIST_DIR}/groupservices.h
  ${CMAKE_CURRENT_LIST_DIR}/doorrights.cpp ${CMAKE_CURRENT_LIST_DIR}/doorrights.h
  ${CMAKE_CURRENT_LIST_DIR}/accessgroupeditor.cpp ${CMAKE_CURRENT_LIST_DIR}/accessgroupeditor.h
)
target_include_directories(vt_groups PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_groups PUBLIC
  vt_editing vt_schema vt_paneltable vt_doorcaptions vt_operators vt_settings Qt6::Core Qt6::Sql)
