vt_add_bench(bench_workbookreader SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_workbookreader.cpp
             LIBS vt_workbook PkgConfig::LIBZIP)
