# Backing up the main database and deleting the access records it holds, by
# the operator and as the clock ticks, on real files of started stations.
vt_add_test(test_records_backup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_backup.cpp
  LIBS vt_records_backup vt_mainwindow vt_test_schema)
# Another station's process that writes the file while the copy is taken.
target_compile_definitions(test_records_backup PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_records_backup vt_test_dbpeer)
