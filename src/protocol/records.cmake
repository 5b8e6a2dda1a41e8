# Record download, calendars, programmed relays, door and fire-alarm
# commands: the procedures that build frames from rows read Qt SQL records.
# The protocol stores nothing: the database library stays out.
add_library(vt_protocol_records STATIC
  offlinerecords.cpp offlinerecords.h
  accessfile.cpp accessfile.h
  calendarcommands.cpp calendarcommands.h
  relaycommands.cpp relaycommands.h
  doorcommands.cpp doorcommands.h
)
target_include_directories(vt_protocol_records PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_protocol_records PUBLIC vt_protocol Qt6::Core Qt6::Sql)
