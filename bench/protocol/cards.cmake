vt_add_bench(bench_cardholders
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_cardholders.cpp
  LIBS vt_protocol_cards vt_fakepanel Qt6::Sql)
