# Backing up and deleting the access records on a real file; the counter
# buttons against fake panels on loopback.
get_property(VT_LANG_DB_FOR_COUNTERS GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_accessdataproc GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_accessdataproc.cpp
  LIBS vt_records_counters_ui vt_schema)
target_compile_definitions(test_accessdataproc PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_COUNTERS}")
add_dependencies(test_accessdataproc vt_langdb)
vt_add_test(test_accesscounters
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_accesscounters.cpp ${CMAKE_CURRENT_LIST_DIR}/counterfixture.h
  LIBS vt_records_counters vt_schema vt_test_schema vt_fakepanel)
vt_add_test(test_groupinsidecounts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_groupinsidecounts.cpp ${CMAKE_CURRENT_LIST_DIR}/counterfixture.h
  LIBS vt_records_counters vt_schema vt_test_schema vt_fakepanel)
vt_add_test(test_capacitycounters GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_capacitycounters.cpp ${CMAKE_CURRENT_LIST_DIR}/counterfixture.h
  LIBS vt_records_counters_ui vt_schema vt_test_schema vt_fakepanel)
vt_add_test(test_counterbuttons GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_counterbuttons.cpp ${CMAKE_CURRENT_LIST_DIR}/counterfixture.h
  LIBS vt_records_counters_ui vt_schema vt_test_schema vt_fakepanel)
target_compile_definitions(test_counterbuttons PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_COUNTERS}")
add_dependencies(test_counterbuttons vt_langdb)
# Another station's process that writes the file while it is backed up.
target_compile_definitions(test_accessdataproc PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_accessdataproc vt_test_dbpeer)
# Another station making its reports and saving, in a process of its own,
# while every access record is deleted.
add_executable(vt_test_reportstation ${CMAKE_CURRENT_LIST_DIR}/reportstation.cpp)
target_link_libraries(vt_test_reportstation PRIVATE vt_reports Qt6::Core Qt6::Sql)
target_include_directories(vt_test_reportstation PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(test_accessdataproc PRIVATE VT_REPORTSTATION="$<TARGET_FILE:vt_test_reportstation>")
add_dependencies(test_accessdataproc vt_test_reportstation)
# The window system's events (a close box, clicks and keys) handed over as
# the platform hands them.
target_link_libraries(test_accessdataproc PRIVATE Qt6::GuiPrivate)
