# Loading the panel table, the panel lists and their selection, the settings
# editor's loaders, and the panel search with the rebuild of PanelSettings.
# Logic only: the windows link this library, it links no widgets.
add_library(vt_panels STATIC
  ${CMAKE_CURRENT_LIST_DIR}/panelstation.h
  ${CMAKE_CURRENT_LIST_DIR}/panelloader.cpp ${CMAKE_CURRENT_LIST_DIR}/panelloader.h
  ${CMAKE_CURRENT_LIST_DIR}/panellistmodel.cpp ${CMAKE_CURRENT_LIST_DIR}/panellistmodel.h
  ${CMAKE_CURRENT_LIST_DIR}/panelselection.cpp ${CMAKE_CURRENT_LIST_DIR}/panelselection.h
  ${CMAKE_CURRENT_LIST_DIR}/panelsettingscolumns.cpp ${CMAKE_CURRENT_LIST_DIR}/panelsettingscolumns.h
  ${CMAKE_CURRENT_LIST_DIR}/settingsloaders.cpp ${CMAKE_CURRENT_LIST_DIR}/settingsloaders.h
  ${CMAKE_CURRENT_LIST_DIR}/panelrebuild.cpp ${CMAKE_CURRENT_LIST_DIR}/panelrebuild.h
  ${CMAKE_CURRENT_LIST_DIR}/panelsearch.cpp ${CMAKE_CURRENT_LIST_DIR}/panelsearch.h
  ${CMAKE_CURRENT_LIST_DIR}/paneltableevents.h
)
set_target_properties(vt_panels PROPERTIES AUTOMOC ON)
target_include_directories(vt_panels PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_panels PUBLIC
  vt_paneltable vt_protocol vt_protocol_settings vt_settings vt_database
  Qt6::Sql Qt6::Gui Qt6::Network)
