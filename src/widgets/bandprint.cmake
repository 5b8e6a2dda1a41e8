# Printed reports: the engine that paints a band design (src/platform/)
# over a row set on any paged device (vt_bandprint, Qt Gui) and its modal
# print preview (vt_bandprint_ui, widgets).
add_library(vt_bandprint STATIC
  ${CMAKE_CURRENT_LIST_DIR}/bandprint.cpp ${CMAKE_CURRENT_LIST_DIR}/bandprint.h
)
target_link_libraries(vt_bandprint PUBLIC vt_banddesign vt_database Qt6::Gui)

add_library(vt_bandprint_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/bandpreview.cpp ${CMAKE_CURRENT_LIST_DIR}/bandpreview.h
)
target_link_libraries(vt_bandprint_ui PUBLIC vt_bandprint vt_filedialog Qt6::Widgets Qt6::PrintSupport)
set_target_properties(vt_bandprint_ui PROPERTIES AUTOMOC ON)
