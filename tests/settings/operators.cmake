# Log-in, administrator gate, accounts editor, pick list.
vt_add_test(test_operators
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_operators.cpp ${CMAKE_CURRENT_LIST_DIR}/test_operators_fixture.h
  LIBS vt_operators vt_test_schema)
vt_add_test(test_picklist SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_picklist.cpp LIBS vt_operators)
vt_add_test(test_frmoperators GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_frmoperators.cpp ${CMAKE_CURRENT_LIST_DIR}/test_operators_fixture.h
  LIBS vt_operators_ui vt_test_schema)
