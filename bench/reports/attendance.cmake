vt_add_bench(bench_attendance SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_attendance.cpp LIBS vt_reports vt_schema)
