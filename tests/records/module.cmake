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
# A station deleting every access record, in a process of its own, that a
# test kills part way.
add_executable(vt_test_deletestation ${CMAKE_CURRENT_LIST_DIR}/deletestation.cpp)
target_link_libraries(vt_test_deletestation PRIVATE vt_records_backup Qt6::Core Qt6::Sql)
target_include_directories(vt_test_deletestation PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(test_recordsmodule PRIVATE VT_DELETESTATION="$<TARGET_FILE:vt_test_deletestation>")
add_dependencies(test_recordsmodule vt_test_deletestation)
# The window system's close handed over as the platform hands it.
target_link_libraries(test_recordsmodule PRIVATE Qt6::GuiPrivate)
