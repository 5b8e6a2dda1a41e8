vt_add_bench(bench_liveintake SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_liveintake.cpp
  LIBS vt_live_ui vt_schema vt_fakepanel)
