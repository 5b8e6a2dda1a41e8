vt_add_bench(bench_stafflist SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_stafflist.cpp LIBS vt_reports vt_schema)
