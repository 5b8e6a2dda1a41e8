# The panel settings record and upload, the clock and reader commands and the
# counter commands, against the fake panel on loopback (TCP and UDP).
vt_add_test(test_panelsettingsrecord SOURCES test_panelsettingsrecord.cpp LIBS vt_protocol_settings)
vt_add_test(test_settingsupload SOURCES test_settingsupload.cpp LIBS vt_protocol_settings vt_fakepanel)
vt_add_test(test_clockcommands SOURCES test_clockcommands.cpp LIBS vt_protocol_settings vt_fakepanel)
vt_add_test(test_countercommands SOURCES test_countercommands.cpp LIBS vt_protocol_settings vt_fakepanel)
