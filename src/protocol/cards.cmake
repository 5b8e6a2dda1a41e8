# The commands that carry card holders, time groups and access groups, with
# the records they build from database rows.
add_library(vt_protocol_cards STATIC
  ${CMAKE_CURRENT_LIST_DIR}/recordfields.cpp ${CMAKE_CURRENT_LIST_DIR}/recordfields.h
  ${CMAKE_CURRENT_LIST_DIR}/cardholdercommands.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholdercommands.h
  ${CMAKE_CURRENT_LIST_DIR}/timegroupcommands.cpp ${CMAKE_CURRENT_LIST_DIR}/timegroupcommands.h
  ${CMAKE_CURRENT_LIST_DIR}/accessgroupcommands.cpp ${CMAKE_CURRENT_LIST_DIR}/accessgroupcommands.h
)
target_include_directories(vt_protocol_cards PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_protocol_cards PUBLIC vt_protocol Qt6::Sql)
