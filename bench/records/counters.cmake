vt_add_bench(bench_backupnow SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_backupnow.cpp
  LIBS vt_records_counters vt_schema Qt6::Sql)
