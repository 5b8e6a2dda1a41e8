vt_add_bench(bench_clientreports SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_clientreports.cpp LIBS vt_reports vt_schema)
