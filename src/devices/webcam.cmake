# The webcam behind the photo capture.
#
# vt_capture: the capture device interface the webcam window drives (connect,
# preview rate, preview on and off, the current frame, formats, disconnect),
# with the preview timing shared by every device. No widgets.
add_library(vt_capture STATIC
  ${CMAKE_CURRENT_LIST_DIR}/capturedevice.cpp ${CMAKE_CURRENT_LIST_DIR}/capturedevice.h
)
target_include_directories(vt_capture PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_capture PUBLIC Qt6::Core Qt6::Gui)

# vt_capture_qt: the capture device backed by Qt Multimedia.
find_package(Qt6 6.4 REQUIRED COMPONENTS Multimedia)
add_library(vt_capture_qt STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qtcapturedevice.cpp ${CMAKE_CURRENT_LIST_DIR}/qtcapturedevice.h
)
target_link_libraries(vt_capture_qt PUBLIC vt_capture Qt6::Multimedia)

# The fake device the tests and the screenshots use.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/fakewebcam/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/fakewebcam ${CMAKE_BINARY_DIR}/tools/fakewebcam)
endif()
set_target_properties(vt_capture PROPERTIES AUTOMOC ON)
set_target_properties(vt_capture_qt PROPERTIES AUTOMOC ON)
