vt_add_test(test_otherdevices SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_otherdevices.cpp LIBS vt_otherdevices)
vt_add_test(test_terminaldownload SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_terminaldownload.cpp
  LIBS vt_terminaldownload vt_faketerminal vt_test_schema Qt6::Sql)
vt_add_test(test_frmgenerictransfer GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_frmgenerictransfer.cpp
  LIBS vt_modules vt_otherdevices_ui vt_faketerminal vt_test_schema Qt6::Test)
