# Another station's commit and read waiting while the program's largest
# reads and writes run on the shared file in the rollback journal; both
# stations are the tests' database peer, each in a process of its own.
vt_add_bench(bench_stationwaits SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_stationwaits.cpp
  LIBS vt_records_backup vt_records_download vt_records_counters vt_operators vt_reports vt_monitorlists
       vt_masterdata vt_workbook vt_schema Qt6::Sql)
target_compile_definitions(bench_stationwaits PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(bench_stationwaits vt_test_dbpeer)
# The third station beside the deletion of every record: its reports and saves.
target_compile_definitions(bench_stationwaits PRIVATE VT_REPORTSTATION="$<TARGET_FILE:vt_test_reportstation>")
add_dependencies(bench_stationwaits vt_test_reportstation)
