vt_add_bench(bench_reportprint SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_reportprint.cpp LIBS vt_bandprint WIDGETS)
