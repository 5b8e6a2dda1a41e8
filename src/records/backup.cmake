# Backing up the main database and deleting the access records it then
# holds, by the operator and automatically as the clock ticks, and deleting
# every access record (vt_records_backup, no widgets).
add_library(vt_records_backup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/backup.cpp ${CMAKE_CURRENT_LIST_DIR}/backup.h
  ${CMAKE_CURRENT_LIST_DIR}/automaticbackup.cpp ${CMAKE_CURRENT_LIST_DIR}/automaticbackup.h
  ${CMAKE_CURRENT_LIST_DIR}/freedpages.cpp ${CMAKE_CURRENT_LIST_DIR}/freedpages.h
  ${CMAKE_CURRENT_LIST_DIR}/accessrecorddeletion.cpp ${CMAKE_CURRENT_LIST_DIR}/accessrecorddeletion.h
  ${CMAKE_CURRENT_LIST_DIR}/paintedwait.cpp ${CMAKE_CURRENT_LIST_DIR}/paintedwait.h
)
set_target_properties(vt_records_backup PROPERTIES AUTOMOC ON)
target_include_directories(vt_records_backup PUBLIC ${CMAKE_SOURCE_DIR}/src)
# The workbooks' numbered names and their rename that never replaces.
target_link_libraries(vt_records_backup PUBLIC vt_database vt_settings vt_platform Qt6::Core Qt6::Sql PRIVATE vt_workbook)
