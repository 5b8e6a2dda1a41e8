# Another station's write waiting while the backup copy and the largest
# report read the file in the rollback journal; the writer is the tests'
# database peer in a process of its own.
vt_add_bench(bench_lockwaits SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_lockwaits.cpp
  LIBS vt_records_backup vt_reports vt_schema Qt6::Sql)
target_compile_definitions(bench_lockwaits PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(bench_lockwaits vt_test_dbpeer)
