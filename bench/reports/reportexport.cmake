vt_add_bench(bench_reportexport SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_reportexport.cpp
             ${CMAKE_SOURCE_DIR}/bench/platform/xlsxceiling.h LIBS vt_reports_extra PkgConfig::XLSXWRITER)
