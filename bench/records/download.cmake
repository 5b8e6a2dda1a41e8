vt_add_bench(bench_recordstore SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_recordstore.cpp
  LIBS vt_records_download vt_schema vt_fakepanel Qt6::Sql)
