# The access-record pieces in the main window, against fake panels on loopback.
vt_add_test(test_recordsmodule GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_recordsmodule.cpp
  LIBS vt_modules vt_test_schema vt_fakepanel)
# Another station's process that holds the file while it is backed up.
target_compile_definitions(test_recordsmodule PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_recordsmodule vt_test_dbpeer)
# The build's language database, for the captions and lines in English.
get_property(VT_LANG_DB_FOR_RECORDS_MODULE GLOBAL PROPERTY VT_LANG_DB_FILE)
target_compile_definitions(test_recordsmodule PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_RECORDS_MODULE}")
add_dependencies(test_recordsmodule vt_langdb)
