# The panel lists, the selection and "Panel Ara" on the main window.
add_library(vt_panels_module STATIC
  ${CMAKE_CURRENT_LIST_DIR}/panelsmodule.cpp ${CMAKE_CURRENT_LIST_DIR}/panelsmodule.h
)
set_target_properties(vt_panels_module PROPERTIES AUTOMOC ON)
target_link_libraries(vt_panels_module PUBLIC vt_mainwindow_ui vt_panels Qt6::Widgets)
