# The hand-operated door commands and the all-panel alarm cancel (no widgets).
add_library(vt_doorcommands STATIC
  ${CMAKE_CURRENT_LIST_DIR}/doorcommandrun.cpp ${CMAKE_CURRENT_LIST_DIR}/doorcommandrun.h
  ${CMAKE_CURRENT_LIST_DIR}/alarmbroadcast.cpp ${CMAKE_CURRENT_LIST_DIR}/alarmbroadcast.h
)
target_include_directories(vt_doorcommands PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_doorcommands PUBLIC vt_panelrun vt_protocol_records vt_operators vt_settings vt_platform
  Qt6::Core Qt6::Network)
