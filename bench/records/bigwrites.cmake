vt_add_bench(bench_bigwrites SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_bigwrites.cpp
  LIBS vt_records_backup vt_records_download vt_masterdata vt_panels vt_liveintake vt_schema Qt6::Sql)
