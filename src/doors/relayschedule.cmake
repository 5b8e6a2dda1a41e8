# The weekly programmed-relay schedule: its editing over ProgRelay2 and its
# transfer to and from the panel (no widgets).
add_library(vt_relayschedule STATIC
  ${CMAKE_CURRENT_LIST_DIR}/relayschedule.cpp ${CMAKE_CURRENT_LIST_DIR}/relayschedule.h
  ${CMAKE_CURRENT_LIST_DIR}/relaytransfer.cpp ${CMAKE_CURRENT_LIST_DIR}/relaytransfer.h
)
set_target_properties(vt_relayschedule PROPERTIES AUTOMOC ON)
target_include_directories(vt_relayschedule PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_relayschedule PUBLIC vt_editing vt_gridlayout vt_schema vt_panelrun vt_protocol_records Qt6::Core Qt6::Sql)

# Its controls in the door page's frame frRelay(0).
target_sources(vt_doors_module PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/relayscheduleframe.cpp ${CMAKE_CURRENT_LIST_DIR}/relayscheduleframe.h
)
target_link_libraries(vt_doors_module PUBLIC vt_relayschedule vt_editing_ui vt_gridlayout_ui)
