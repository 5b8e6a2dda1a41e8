# Cameras and other devices on the main window: the camera library and
# handles, and the live camera window the board's double click opens.
add_library(vt_devices_module STATIC
  ${CMAKE_CURRENT_LIST_DIR}/camerasdk.h
  ${CMAKE_CURRENT_LIST_DIR}/devicesmodule.cpp ${CMAKE_CURRENT_LIST_DIR}/devicesmodule.h
)
set_target_properties(vt_devices_module PROPERTIES AUTOMOC ON)
target_include_directories(vt_devices_module PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_devices_module PUBLIC vt_mainwindow vt_camerasdk vt_liveview_ui Qt6::Core)
