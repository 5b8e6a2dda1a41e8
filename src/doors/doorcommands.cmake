# The hand-operated door commands and the all-panel alarm cancel (no widgets).
add_library(vt_doorcommands STATIC
  ${CMAKE_CURRENT_LIST_DIR}/doorcommandrun.cpp ${CMAKE_CURRENT_LIST_DIR}/doorcommandrun.h
  ${CMAKE_CURRENT_LIST_DIR}/alarmbroadcast.cpp ${CMAKE_CURRENT_LIST_DIR}/alarmbroadcast.h
)
target_include_directories(vt_doorcommands PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_doorcommands PUBLIC vt_panelrun vt_protocol_records vt_operators vt_settings vt_platform
  Qt6::Core Qt6::Network)

# The visitor page's manual pass: the trigger and the visitor's AccessDatas row.
add_library(vt_manualpass STATIC
  ${CMAKE_CURRENT_LIST_DIR}/manualpass.cpp ${CMAKE_CURRENT_LIST_DIR}/manualpass.h
)
target_include_directories(vt_manualpass PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_manualpass PUBLIC vt_doorcommands vt_liveintake vt_records_download Qt6::Core)
