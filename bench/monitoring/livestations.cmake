# Live intake beside other stations' reads, saves, "Yedekle" and delete-all
# on one shared file; the other SERVER's large write is a process of its own.
add_executable(bench_livestationpeer ${CMAKE_CURRENT_LIST_DIR}/livestationpeer.cpp)
target_link_libraries(bench_livestationpeer PRIVATE vt_records_counters vt_records_backup vt_operators Qt6::Core Qt6::Sql)
vt_add_bench(bench_livestations SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_livestations.cpp
  LIBS vt_live_ui vt_monitorlists vt_records_backup vt_records_download vt_schema vt_fakepanel Qt6::Sql)
target_compile_definitions(bench_livestations PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>"
  VT_LIVESTATIONPEER="$<TARGET_FILE:bench_livestationpeer>")
add_dependencies(bench_livestations vt_test_dbpeer bench_livestationpeer)
