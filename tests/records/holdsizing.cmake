# The size of the next piece of a long write, from the holds of the last ones.
vt_add_test(test_records_holdsizing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_holdsizing.cpp
  LIBS Qt6::Core)
target_include_directories(test_records_holdsizing PRIVATE ${CMAKE_SOURCE_DIR}/src)
