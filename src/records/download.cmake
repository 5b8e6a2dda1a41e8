# Downloading the panels' access records into AccessDatas (by the operator
# and daily), storing them, and the panel record-memory commands.
#
# vt_records_download: the logic, no widgets.
add_library(vt_records_download STATIC
  ${CMAKE_CURRENT_LIST_DIR}/downloadfeedback.h
  ${CMAKE_CURRENT_LIST_DIR}/usercardlookup.cpp ${CMAKE_CURRENT_LIST_DIR}/usercardlookup.h
  ${CMAKE_CURRENT_LIST_DIR}/accesslookups.cpp ${CMAKE_CURRENT_LIST_DIR}/accesslookups.h
  ${CMAKE_CURRENT_LIST_DIR}/duplicatetest.cpp ${CMAKE_CURRENT_LIST_DIR}/duplicatetest.h
  ${CMAKE_CURRENT_LIST_DIR}/recordstore.cpp ${CMAKE_CURRENT_LIST_DIR}/recordstore.h
  ${CMAKE_CURRENT_LIST_DIR}/recorddownload.cpp ${CMAKE_CURRENT_LIST_DIR}/recorddownload.h
  ${CMAKE_CURRENT_LIST_DIR}/dailydownload.cpp ${CMAKE_CURRENT_LIST_DIR}/dailydownload.h
  ${CMAKE_CURRENT_LIST_DIR}/recordmemory.cpp ${CMAKE_CURRENT_LIST_DIR}/recordmemory.h
)
target_include_directories(vt_records_download PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_records_download PUBLIC vt_panelrun vt_protocol_records vt_database Qt6::Core Qt6::Sql)

# vt_records_download_ui: the frLOGMemory controls and the daily job's window.
add_library(vt_records_download_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/logmemorypanel.cpp ${CMAKE_CURRENT_LIST_DIR}/logmemorypanel.h
  ${CMAKE_CURRENT_LIST_DIR}/frmreceivingalllogsallpanels.cpp ${CMAKE_CURRENT_LIST_DIR}/frmreceivingalllogsallpanels.h
)
set_target_properties(vt_records_download_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_records_download_ui PUBLIC vt_records_download vt_settings_ui Qt6::Widgets)
