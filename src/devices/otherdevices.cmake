# Other makers' time-clock terminals: the list and its file, the records
# and the download through the terminal drivers. No widgets.
add_library(vt_otherdevices STATIC
  ${CMAKE_CURRENT_LIST_DIR}/otherdevices.cpp ${CMAKE_CURRENT_LIST_DIR}/otherdevices.h
  ${CMAKE_CURRENT_LIST_DIR}/terminalrecord.cpp ${CMAKE_CURRENT_LIST_DIR}/terminalrecord.h
)
target_include_directories(vt_otherdevices PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_otherdevices PUBLIC vt_protocol_records vt_fieldformat vt_platform Qt6::Core)

add_library(vt_terminaldownload STATIC
  ${CMAKE_CURRENT_LIST_DIR}/terminaldrivers.cpp ${CMAKE_CURRENT_LIST_DIR}/terminaldrivers.h
  ${CMAKE_CURRENT_LIST_DIR}/terminaldownload.cpp ${CMAKE_CURRENT_LIST_DIR}/terminaldownload.h
)
target_include_directories(vt_terminaldownload PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_terminaldownload PUBLIC vt_otherdevices vt_records_download vt_database Qt6::Core Qt6::Network Qt6::Sql)

# The window of the terminal list and the main window's button that opens it.
add_library(vt_otherdevices_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frmmaingenerictransfer.cpp ${CMAKE_CURRENT_LIST_DIR}/frmmaingenerictransfer.h
  ${CMAKE_CURRENT_LIST_DIR}/otherdevicespanel.cpp ${CMAKE_CURRENT_LIST_DIR}/otherdevicespanel.h
)
set_target_properties(vt_otherdevices_ui PROPERTIES AUTOMOC ON)
target_include_directories(vt_otherdevices_ui PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_otherdevices_ui PUBLIC vt_terminaldownload vt_accessview vt_mainwindow vt_fileopener Qt6::Widgets)
# The devices module places the button into the main window.
target_link_libraries(vt_devices_module PRIVATE vt_otherdevices_ui)
