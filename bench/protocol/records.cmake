vt_add_bench(bench_offlinerecords SOURCES bench_offlinerecords.cpp
  LIBS vt_protocol_records vt_schema vt_fakepanel)
