# The access-data view: its query, its grid's layout and the AccessFile.txt
# viewer (vt_accessview, no widgets), and the access-data page
# (vt_accessview_ui).
add_library(vt_accessview STATIC
  ${CMAKE_CURRENT_LIST_DIR}/accessview.cpp ${CMAKE_CURRENT_LIST_DIR}/accessview.h
)
target_include_directories(vt_accessview PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_accessview PUBLIC
  vt_schema vt_gridlayout vt_fileopener vt_settings Qt6::Core Qt6::Sql)

add_library(vt_accessview_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/accessdatapage.cpp ${CMAKE_CURRENT_LIST_DIR}/accessdatapage.h
)
set_target_properties(vt_accessview_ui PROPERTIES AUTOMOC ON)
target_link_libraries(vt_accessview_ui PUBLIC vt_accessview vt_gridlayout_ui vt_operators Qt6::Widgets)
