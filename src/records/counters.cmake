# Keeping AccessDatas in check (backup now, deleting all records, the
# automatic backup's settings) and the counters the panels keep
# (anti-passback states, access counters, group inside counts, local-zone
# capacity counters).
#
# vt_records_counters: the logic, no widgets.
add_library(vt_records_counters STATIC
  ${CMAKE_CURRENT_LIST_DIR}/counterrun.cpp ${CMAKE_CURRENT_LIST_DIR}/counterrun.h
  ${CMAKE_CURRENT_LIST_DIR}/accesscounters.cpp ${CMAKE_CURRENT_LIST_DIR}/accesscounters.h
  ${CMAKE_CURRENT_LIST_DIR}/groupinsidecounts.cpp ${CMAKE_CURRENT_LIST_DIR}/groupinsidecounts.h
  ${CMAKE_CURRENT_LIST_DIR}/capacitycounters.cpp ${CMAKE_CURRENT_LIST_DIR}/capacitycounters.h
  ${CMAKE_CURRENT_LIST_DIR}/accessdataproc.cpp ${CMAKE_CURRENT_LIST_DIR}/accessdataproc.h
)
target_include_directories(vt_records_counters PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_records_counters PUBLIC vt_panelrun vt_protocol_settings vt_records_backup Qt6::Core Qt6::Sql)

# vt_records_counters_ui: the card-holder page's counter buttons, the
# access-group page's inside-count buttons, the settings form's capacity
# frame and the dialog frmAccessDataProc.
add_library(vt_records_counters_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cardholdercounterbuttons.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholdercounterbuttons.h
  ${CMAKE_CURRENT_LIST_DIR}/groupsmaxinbuttons.cpp ${CMAKE_CURRENT_LIST_DIR}/groupsmaxinbuttons.h
  ${CMAKE_CURRENT_LIST_DIR}/frcapacity.cpp ${CMAKE_CURRENT_LIST_DIR}/frcapacity.h
  ${CMAKE_CURRENT_LIST_DIR}/frmaccessdataproc.cpp ${CMAKE_CURRENT_LIST_DIR}/frmaccessdataproc.h
)
set_target_properties(vt_records_counters_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_records_counters_ui PUBLIC vt_records_counters vt_settings_ui Qt6::Widgets)
