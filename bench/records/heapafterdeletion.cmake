# Camera frames and a report read before and after a delete-all, in one
# process: what the heap costs the window's thread once a deletion has run.
vt_add_bench(bench_heapafterdeletion SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_heapafterdeletion.cpp
  LIBS vt_records_backup vt_reports vt_schema Qt6::Gui Qt6::Sql)
