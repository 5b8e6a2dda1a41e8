vt_add_bench(bench_schema SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_schema.cpp LIBS vt_schema)
