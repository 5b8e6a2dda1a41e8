# The heap the program keeps for its large buffers, before and after a
# deletion's run of pieces (normal builds only: the sanitizers replace the
# allocator).
vt_add_test(test_keptheap
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_keptheap.cpp
  LIBS vt_records_backup vt_test_schema)
