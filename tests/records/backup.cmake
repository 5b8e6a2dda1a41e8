# Backing up the main database and deleting the access records it holds, by
# the operator and as the clock ticks, on real files of started stations.
vt_add_test(test_records_backup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_backup.cpp
  LIBS vt_records_backup vt_mainwindow vt_test_schema)
# Another station's process that writes the file while the copy is taken.
target_compile_definitions(test_records_backup PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_records_backup vt_test_dbpeer)
# Another station's backup into the same folder at the same moment.
add_executable(vt_test_backupstation ${CMAKE_CURRENT_LIST_DIR}/backupstation.cpp)
target_link_libraries(vt_test_backupstation PRIVATE vt_records_backup Qt6::Core)
target_include_directories(vt_test_backupstation PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(test_records_backup PRIVATE VT_BACKUPSTATION="$<TARGET_FILE:vt_test_backupstation>")
add_dependencies(test_records_backup vt_test_backupstation)
# Another station reading the card-holder report in a loop beside a deletion.
target_compile_definitions(test_records_backup PRIVATE VT_REPORTSTATION="$<TARGET_FILE:vt_test_reportstation>")
add_dependencies(test_records_backup vt_test_reportstation)
# A station deleting every record, or finishing an owed zeroing, in a
# process of its own (module.cmake builds it).
target_compile_definitions(test_records_backup PRIVATE VT_DELETESTATION="$<TARGET_FILE:vt_test_deletestation>")
add_dependencies(test_records_backup vt_test_deletestation)
