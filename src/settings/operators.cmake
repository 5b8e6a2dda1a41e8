# Operators: log-in, administrator gate, accounts and the pick list.
#
# vt_operators: the decisions, without widgets.
add_library(vt_operators STATIC
  ${CMAKE_CURRENT_LIST_DIR}/passwordhash.cpp ${CMAKE_CURRENT_LIST_DIR}/passwordhash.h
  ${CMAKE_CURRENT_LIST_DIR}/operators.cpp ${CMAKE_CURRENT_LIST_DIR}/operators.h
  ${CMAKE_CURRENT_LIST_DIR}/operatorsession.cpp ${CMAKE_CURRENT_LIST_DIR}/operatorsession.h
  ${CMAKE_CURRENT_LIST_DIR}/operatorlogin.cpp ${CMAKE_CURRENT_LIST_DIR}/operatorlogin.h
  ${CMAKE_CURRENT_LIST_DIR}/operatorseditor.cpp ${CMAKE_CURRENT_LIST_DIR}/operatorseditor.h
  ${CMAKE_CURRENT_LIST_DIR}/supervisorgate.cpp ${CMAKE_CURRENT_LIST_DIR}/supervisorgate.h
  ${CMAKE_CURRENT_LIST_DIR}/picklist.cpp ${CMAKE_CURRENT_LIST_DIR}/picklist.h
)
set_target_properties(vt_operators PROPERTIES AUTOMOC ON)
target_include_directories(vt_operators PUBLIC ${CMAKE_SOURCE_DIR}/src)
# Password hashes: PBKDF2-HMAC-SHA256 from OpenSSL's libcrypto.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(vt_operators PUBLIC vt_settings vt_platform vt_database vt_schema Qt6::Core Qt6::Network Qt6::Sql
  PRIVATE OpenSSL::Crypto)

# vt_operators_ui: frmPassword, frmSetPassword, frmParameter.
add_library(vt_operators_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frmpassword.cpp ${CMAKE_CURRENT_LIST_DIR}/frmpassword.h
  ${CMAKE_CURRENT_LIST_DIR}/frmsetpassword.cpp ${CMAKE_CURRENT_LIST_DIR}/frmsetpassword.h
  ${CMAKE_CURRENT_LIST_DIR}/frmparameter.cpp ${CMAKE_CURRENT_LIST_DIR}/frmparameter.h
)
set_target_properties(vt_operators_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_operators_ui PUBLIC vt_operators vt_settings_ui Qt6::Widgets)
