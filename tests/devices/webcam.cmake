find_package(Qt6 REQUIRED COMPONENTS Test)
# The capture device's preview, frames and formats, with the fake webcam.
vt_add_test(test_devices_capture GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_capturedevice.cpp
  LIBS vt_fakewebcam vt_capture_qt Qt6::Test)
