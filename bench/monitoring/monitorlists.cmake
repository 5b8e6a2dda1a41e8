vt_add_bench(bench_monitorlists SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_monitorlists.cpp
  LIBS vt_monitorlists vt_schema vt_gridlayout)
