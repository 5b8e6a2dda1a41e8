vt_add_bench(bench_panelrun
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_panelrun.cpp
  LIBS vt_panelrun vt_protocol_cards vt_fakepanel Qt6::Sql)
