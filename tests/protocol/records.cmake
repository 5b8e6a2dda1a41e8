vt_add_test(test_offlinerecords SOURCES test_offlinerecords.cpp
  LIBS vt_protocol_records vt_fakepanel)
vt_add_test(test_calendarcommands SOURCES test_calendarcommands.cpp
  LIBS vt_protocol_records vt_fakepanel Qt6::Sql)
vt_add_test(test_relaycommands SOURCES test_relaycommands.cpp
  LIBS vt_protocol_records vt_fakepanel vt_test_schema)
vt_add_test(test_doorcommands SOURCES test_doorcommands.cpp
  LIBS vt_protocol_records vt_fakepanel)
