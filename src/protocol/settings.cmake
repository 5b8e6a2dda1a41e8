# The panel settings record and its upload (command channel and UDP), the
# clock and reader commands, and the counter commands.
add_library(vt_protocol_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/panelsettingsrecord.cpp ${CMAKE_CURRENT_LIST_DIR}/panelsettingsrecord.h
  ${CMAKE_CURRENT_LIST_DIR}/settingsupload.cpp ${CMAKE_CURRENT_LIST_DIR}/settingsupload.h
  ${CMAKE_CURRENT_LIST_DIR}/clockcommands.cpp ${CMAKE_CURRENT_LIST_DIR}/clockcommands.h
  ${CMAKE_CURRENT_LIST_DIR}/countercommands.cpp ${CMAKE_CURRENT_LIST_DIR}/countercommands.h
)
set_target_properties(vt_protocol_settings PROPERTIES AUTOMOC ON)
target_include_directories(vt_protocol_settings PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_protocol_settings PUBLIC vt_protocol Qt6::Core Qt6::Network)
