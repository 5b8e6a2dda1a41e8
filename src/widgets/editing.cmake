# The editors' stand-in for a bound recordset and the grid model that shows
# its rows as they will be saved (vt_editing, no widgets), and the binder
# that ties an editor's controls to its columns (vt_editing_ui).
add_library(vt_editing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/editingmodel.cpp ${CMAKE_CURRENT_LIST_DIR}/editingmodel.h
  ${CMAKE_CURRENT_LIST_DIR}/editedrowsmodel.cpp ${CMAKE_CURRENT_LIST_DIR}/editedrowsmodel.h
)
set_target_properties(vt_editing PROPERTIES AUTOMOC ON)
target_include_directories(vt_editing PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_editing PUBLIC vt_database vt_gridlayout vt_platform Qt6::Core Qt6::Sql)

add_library(vt_editing_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/widgetbinder.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetbinder.h
)
set_target_properties(vt_editing_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_editing_ui PUBLIC vt_editing vt_gridlayout Qt6::Widgets)
