# Log-in, administrator gate, accounts editor, pick list.
vt_add_test(test_operators
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_operators.cpp ${CMAKE_CURRENT_LIST_DIR}/test_operators_fixture.h
  LIBS vt_operators vt_test_schema)
vt_add_test(test_picklist SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_picklist.cpp LIBS vt_operators)
vt_add_test(test_frmoperators GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_frmoperators.cpp ${CMAKE_CURRENT_LIST_DIR}/test_operators_fixture.h
  LIBS vt_operators_ui vt_test_schema)
get_property(VT_LANG_DB_FOR_OPERATORS GLOBAL PROPERTY VT_LANG_DB_FILE)
target_compile_definitions(test_frmoperators PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_OPERATORS}")
add_dependencies(test_frmoperators vt_langdb)
# Another station's process that holds the database file.
foreach(t test_operators test_frmoperators)
  target_compile_definitions(${t} PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
  add_dependencies(${t} vt_test_dbpeer)
endforeach()
# Another station's accounts editor, saving a password beside a log-in.
add_executable(vt_test_accountseditor ${CMAKE_CURRENT_LIST_DIR}/accountseditorpeer.cpp)
target_link_libraries(vt_test_accountseditor PRIVATE vt_operators)
target_compile_definitions(test_operators PRIVATE VT_ACCOUNTSEDITOR="$<TARGET_FILE:vt_test_accountseditor>")
add_dependencies(test_operators vt_test_accountseditor)
