find_package(Qt6 REQUIRED COMPONENTS Test)
# The camera row and its credentials, the HTTP fetch against the fake
# camera, and the fake camera library.
vt_add_test(test_cameraaccess GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cameraaccess.cpp
  LIBS vt_cameraaccess vt_fakecamera vt_schema Qt6::Test)
