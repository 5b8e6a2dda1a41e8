# Card holders on the panels: sending, reading back, erasing, and the daily
# send of every card holder.
#
# vt_cardholders_panelops: the operations, without widgets.
add_library(vt_cardholders_panelops STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cardholderpanelservices.h
  ${CMAKE_CURRENT_LIST_DIR}/cardholderpanelops.h
  ${CMAKE_CURRENT_LIST_DIR}/cardholderrange.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholderrange.h
  ${CMAKE_CURRENT_LIST_DIR}/cardholdersend.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholdersend.h
  ${CMAKE_CURRENT_LIST_DIR}/cardholderreply.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholderreply.h
  ${CMAKE_CURRENT_LIST_DIR}/cardholderreadback.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholderreadback.h
  ${CMAKE_CURRENT_LIST_DIR}/cardholdererase.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholdererase.h
  ${CMAKE_CURRENT_LIST_DIR}/dailysendusers.cpp ${CMAKE_CURRENT_LIST_DIR}/dailysendusers.h
)
target_include_directories(vt_cardholders_panelops PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_cardholders_panelops PUBLIC
  vt_panelrun vt_protocol_cards vt_database vt_operators vt_settings Qt6::Core Qt6::Sql)

# vt_cardholders_panelops_ui: the frames frAllUsers / frSingleUser and the
# daily send's progress window.
add_library(vt_cardholders_panelops_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cardholderpanelframes.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholderpanelframes.h
  ${CMAKE_CURRENT_LIST_DIR}/frmsendingusersallpanels.cpp ${CMAKE_CURRENT_LIST_DIR}/frmsendingusersallpanels.h
)
set_target_properties(vt_cardholders_panelops_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_cardholders_panelops_ui PUBLIC vt_cardholders_panelops vt_settings_ui Qt6::Widgets)

