# The panel-operation run against fake panels on loopback.
vt_add_test(test_paneloperationrun
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_paneloperationrun.cpp
  LIBS vt_panelrun vt_protocol_cards vt_fakepanel Qt6::Sql)
