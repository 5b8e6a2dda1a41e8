# Start-up of a SERVER station whose AccessDatas holds a million records.
vt_add_bench(bench_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp LIBS vt_records)
