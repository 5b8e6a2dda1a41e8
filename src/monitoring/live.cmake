# The live intake: the panels' live messages cut and judged, the status
# messages on the board, the access events' rows and snapshots, the live
# socket and the options (vt_liveintake, no widgets); its joining to the
# page and the program's events, and the options window (vt_live_ui).
add_library(vt_liveintake STATIC
  ${CMAKE_CURRENT_LIST_DIR}/liveintake.cpp ${CMAKE_CURRENT_LIST_DIR}/liveintake.h
  ${CMAKE_CURRENT_LIST_DIR}/panelstatus.cpp ${CMAKE_CURRENT_LIST_DIR}/panelstatus.h
  ${CMAKE_CURRENT_LIST_DIR}/liveoptions.cpp ${CMAKE_CURRENT_LIST_DIR}/liveoptions.h
  ${CMAKE_CURRENT_LIST_DIR}/livesnapshot.cpp ${CMAKE_CURRENT_LIST_DIR}/livesnapshot.h
  ${CMAKE_CURRENT_LIST_DIR}/camerasnapshots.cpp ${CMAKE_CURRENT_LIST_DIR}/camerasnapshots.h
  ${CMAKE_CURRENT_LIST_DIR}/liveevents.cpp ${CMAKE_CURRENT_LIST_DIR}/liveevents.h
  ${CMAKE_CURRENT_LIST_DIR}/livesocket.cpp ${CMAKE_CURRENT_LIST_DIR}/livesocket.h
)
set_target_properties(vt_liveintake PROPERTIES AUTOMOC ON)
target_include_directories(vt_liveintake PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_liveintake PUBLIC
  vt_monitorlists vt_records_download vt_cameraaccess vt_cameralookup vt_httpfetch vt_camerasdk vt_paneltable vt_protocol vt_database vt_platform
  Qt6::Core Qt6::Network Qt6::Sql)

add_library(vt_live_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frmmonitorsetup.cpp ${CMAKE_CURRENT_LIST_DIR}/frmmonitorsetup.h
  ${CMAKE_CURRENT_LIST_DIR}/livemonitoring.cpp ${CMAKE_CURRENT_LIST_DIR}/livemonitoring.h
)
set_target_properties(vt_live_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_live_ui PUBLIC vt_liveintake vt_monitorpage_ui vt_mainwindow_ui vt_settings_ui Qt6::Widgets)
