# The windows in the languages of the generated language database: every
# caption has its row, a switch of language reaches every caption, Qt's own
# texts follow.
get_property(VT_LANG_DB_FOR_WINDOWS GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_windows_language GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_windows_language.cpp
  LIBS vt_modules vt_operators_ui vt_test_schema)
target_compile_definitions(test_windows_language PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_WINDOWS}")
add_dependencies(test_windows_language vt_langdb)
