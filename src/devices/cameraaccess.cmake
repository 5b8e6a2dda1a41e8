# A camera's row read by number and the credentials it is reached with (the
# station's built-in ones for a blank column). No widgets.
add_library(vt_cameraaccess STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cameraaccess.cpp ${CMAKE_CURRENT_LIST_DIR}/cameraaccess.h
)
target_include_directories(vt_cameraaccess PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_cameraaccess PUBLIC vt_database vt_settings vt_camerasdk vt_httpfetch Qt6::Core Qt6::Sql)

# The fake camera (HTTP server on loopback) and the fake camera library the
# tests and the screenshots use.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/fakecamera/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/fakecamera ${CMAKE_BINARY_DIR}/tools/fakecamera)
endif()
