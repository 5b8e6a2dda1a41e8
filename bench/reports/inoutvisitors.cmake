# The visitors inside a zone read in pieces beside other stations' commits
# and reads, the report's one read, the floor of its work and VACUUM INTO;
# the other stations are the tests' database peer, each in a process of
# its own.
vt_add_bench(bench_inoutvisitors SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_inoutvisitors.cpp
  LIBS vt_reports vt_schema Qt6::Sql)
target_compile_definitions(bench_inoutvisitors PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(bench_inoutvisitors vt_test_dbpeer)
