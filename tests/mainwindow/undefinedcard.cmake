# The undefined card of the monitoring list to the card-holder editor, on the whole window.
vt_add_test(test_undefinedcard_window GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_undefinedcard_window.cpp
  LIBS vt_modules vt_test_schema)
