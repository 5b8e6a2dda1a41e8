# Cameras and other devices on the main window: the camera library and
# handles, and the live camera window the board's double click opens.
add_library(vt_devices_module STATIC
  ${CMAKE_CURRENT_LIST_DIR}/camerasdk.h
  ${CMAKE_CURRENT_LIST_DIR}/devicesmodule.cpp ${CMAKE_CURRENT_LIST_DIR}/devicesmodule.h
)
set_target_properties(vt_devices_module PROPERTIES AUTOMOC ON)
target_include_directories(vt_devices_module PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_devices_module PUBLIC vt_mainwindow vt_camerasdk vt_liveview_ui Qt6::Core)
# The camera editor: its logic (no widgets), its window, and the opener of
# the menu's "Kameralar", which the devices module installs.
add_library(vt_cameraeditor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cameraeditor.cpp ${CMAKE_CURRENT_LIST_DIR}/cameraeditor.h
)
set_target_properties(vt_cameraeditor PROPERTIES AUTOMOC ON)
target_include_directories(vt_cameraeditor PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_cameraeditor PUBLIC vt_masterdata vt_editing vt_gridlayout vt_database vt_settings Qt6::Core Qt6::Sql)
add_library(vt_cameraeditor_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frmcameras.cpp ${CMAKE_CURRENT_LIST_DIR}/frmcameras.h
  ${CMAKE_CURRENT_LIST_DIR}/cameraeditoropener.cpp ${CMAKE_CURRENT_LIST_DIR}/cameraeditoropener.h
)
set_target_properties(vt_cameraeditor_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_cameraeditor_ui PUBLIC
  vt_cameraeditor vt_editing_ui vt_gridlayout_ui vt_operators_ui vt_settings_ui vt_mainwindow Qt6::Widgets)
target_link_libraries(vt_devices_module PUBLIC vt_cameraeditor_ui)
