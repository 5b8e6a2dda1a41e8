vt_add_bench(bench_inoutreport SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_inoutreport.cpp LIBS vt_reports vt_schema)
