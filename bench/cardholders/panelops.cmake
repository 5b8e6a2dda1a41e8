vt_add_bench(bench_cardholderpanelops
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_cardholderpanelops.cpp
  LIBS vt_cardholders_panelops vt_schema vt_fakepanel Qt6::Sql)
