# The panel-operation run: the road every "send to panels" operation takes
# (checks, busy state, scope, connection, one command per record, closing
# message). Logic only, no widgets.
add_library(vt_panelrun STATIC
  ${CMAKE_CURRENT_LIST_DIR}/paneloperationrun.cpp ${CMAKE_CURRENT_LIST_DIR}/paneloperationrun.h
)
target_include_directories(vt_panelrun PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_panelrun PUBLIC vt_panels vt_protocol vt_operators vt_settings Qt6::Core)

# vt_panelrun_ui: the main window's progress bar as a run's progress, and
# the editor pages' panel buttons.
add_library(vt_panelrun_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/progressbarrun.cpp ${CMAKE_CURRENT_LIST_DIR}/progressbarrun.h
  ${CMAKE_CURRENT_LIST_DIR}/panelbuttons.cpp ${CMAKE_CURRENT_LIST_DIR}/panelbuttons.h
)
target_link_libraries(vt_panelrun_ui PUBLIC vt_panelrun Qt6::Widgets)
