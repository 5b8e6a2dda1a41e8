# The size of the next piece of a long write, from the holds of the last ones.
vt_add_test(test_records_piecepace
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_piecepace.cpp
  LIBS Qt6::Core)
target_include_directories(test_records_piecepace PRIVATE ${CMAKE_SOURCE_DIR}/src)
