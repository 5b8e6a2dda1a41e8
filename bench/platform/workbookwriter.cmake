vt_add_bench(bench_workbookwriter SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_workbookwriter.cpp
             ${CMAKE_CURRENT_LIST_DIR}/xlsxceiling.h LIBS vt_workbook PkgConfig::XLSXWRITER PkgConfig::LIBZIP)
