# The pictures of an access event.
vt_add_test(test_eventpictures GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_eventpictures.cpp
  LIBS vt_eventpictures)
