vt_add_bench(bench_printmemory SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_printmemory.cpp
             LIBS vt_reports vt_bandprint_ui vt_database WIDGETS)
