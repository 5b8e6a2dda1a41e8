vt_add_bench(bench_terminaldownload SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_terminaldownload.cpp
  LIBS vt_terminaldownload vt_faketerminal vt_schema Qt6::Sql)
