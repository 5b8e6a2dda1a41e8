vt_add_bench(bench_backupnow SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_backupnow.cpp
  LIBS vt_records_counters vt_schema Qt6::Sql)
# Other stations beside the copy and the deletion: the tests' database peer,
# a process of its own.
target_compile_definitions(bench_backupnow PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(bench_backupnow vt_test_dbpeer)
