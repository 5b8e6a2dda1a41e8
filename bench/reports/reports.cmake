vt_add_bench(bench_reports SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_reports.cpp LIBS vt_reports vt_schema)
