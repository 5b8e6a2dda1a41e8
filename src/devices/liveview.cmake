# The live camera view: the opener and the slots' release, the HTTP camera's
# picture poller (vt_liveview, no widgets), and the live window frmLive
# (vt_liveview_ui).
add_library(vt_liveview STATIC
  ${CMAKE_CURRENT_LIST_DIR}/liveview.cpp ${CMAKE_CURRENT_LIST_DIR}/liveview.h
  ${CMAKE_CURRENT_LIST_DIR}/camerapoller.cpp ${CMAKE_CURRENT_LIST_DIR}/camerapoller.h
  ${CMAKE_CURRENT_LIST_DIR}/camerasdk.h
)
set_target_properties(vt_liveview PROPERTIES AUTOMOC ON)
target_include_directories(vt_liveview PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_liveview PUBLIC vt_cameraaccess vt_cameralookup vt_settings Qt6::Core Qt6::Gui)

add_library(vt_liveview_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frmlive.cpp ${CMAKE_CURRENT_LIST_DIR}/frmlive.h
)
set_target_properties(vt_liveview_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_liveview_ui PUBLIC vt_liveview vt_urlopener vt_settings_ui Qt6::Widgets)
