# Card-holder, time-group and access-group records and commands.
vt_add_test(test_cardholdercommands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cardholdercommands.cpp
  LIBS vt_protocol_cards vt_fakepanel vt_test_schema)
vt_add_test(test_timegroupcommands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_timegroupcommands.cpp
  LIBS vt_protocol_cards vt_fakepanel Qt6::Sql)
vt_add_test(test_accessgroupcommands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_accessgroupcommands.cpp
  LIBS vt_protocol_cards vt_fakepanel Qt6::Sql)
