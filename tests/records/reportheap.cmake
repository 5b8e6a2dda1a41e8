# The memory a large report's rows leave resident once they are let go,
# beside the C library's starting thresholds, each in a process of its own
# (normal builds only: the sanitizers replace the allocator).
add_executable(vt_test_reportheap ${CMAKE_CURRENT_LIST_DIR}/reportheap.cpp)
target_link_libraries(vt_test_reportheap PRIVATE vt_reports)
vt_add_test(test_reportheap
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reportheap.cpp
  LIBS vt_database vt_test_schema)
target_compile_definitions(test_reportheap PRIVATE VT_REPORTHEAP="$<TARGET_FILE:vt_test_reportheap>")
add_dependencies(test_reportheap vt_test_reportheap)
