vt_add_bench(bench_reportsort SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_reportsort.cpp LIBS vt_reports)
