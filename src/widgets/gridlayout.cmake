# Grids: column layouts by name and the model that shows a row set through
# one (vt_gridlayout, no widgets); applying a layout to a table view
# (vt_gridlayout_ui).
add_library(vt_gridlayout STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gridlayout.cpp ${CMAKE_CURRENT_LIST_DIR}/gridlayout.h
  ${CMAKE_CURRENT_LIST_DIR}/gridmodel.cpp ${CMAKE_CURRENT_LIST_DIR}/gridmodel.h
)
set_target_properties(vt_gridlayout PROPERTIES AUTOMOC ON)
target_include_directories(vt_gridlayout PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_gridlayout PUBLIC vt_database Qt6::Core Qt6::Sql)

add_library(vt_gridlayout_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gridview.cpp ${CMAKE_CURRENT_LIST_DIR}/gridview.h
)
target_link_libraries(vt_gridlayout_ui PUBLIC vt_gridlayout Qt6::Widgets)
