# The card-holder editor and list (vt_cardholders, no widgets) and the
# card-holder page (vt_cardholders_ui).
add_library(vt_cardholders STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cardholderservices.h ${CMAKE_CURRENT_LIST_DIR}/editorflags.h
  ${CMAKE_CURRENT_LIST_DIR}/cardholdereditor.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholdereditor.h
  ${CMAKE_CURRENT_LIST_DIR}/cardholderlist.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholderlist.h
)
set_target_properties(vt_cardholders PROPERTIES AUTOMOC ON)
target_include_directories(vt_cardholders PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_cardholders PUBLIC
  vt_editing vt_schema vt_mainwindow vt_operators vt_settings vt_gridlayout Qt6::Core Qt6::Sql)

add_library(vt_cardholders_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cardholderpage.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholderpage.h
)
set_target_properties(vt_cardholders_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_cardholders_ui PUBLIC vt_cardholders vt_photos vt_editing_ui vt_operators_ui vt_gridlayout_ui Qt6::Widgets)
