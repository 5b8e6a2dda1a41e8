# Printed reports: band designs as data (vt_banddesign, Qt Core only, with
# the access-record report designs and their column closing-up), the engine
# that paints a design over a row set on any paged device (vt_bandprint, Qt
# Gui) and its modal print preview (vt_bandprint_ui, widgets).
add_library(vt_banddesign STATIC
  ${CMAKE_CURRENT_LIST_DIR}/banddesign.cpp ${CMAKE_CURRENT_LIST_DIR}/banddesign.h
  ${CMAKE_CURRENT_LIST_DIR}/reportdesigns.cpp ${CMAKE_CURRENT_LIST_DIR}/reportdesigns.h
)
target_include_directories(vt_banddesign PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_banddesign PUBLIC Qt6::Core)

add_library(vt_bandprint STATIC
  ${CMAKE_CURRENT_LIST_DIR}/bandprint.cpp ${CMAKE_CURRENT_LIST_DIR}/bandprint.h
)
target_link_libraries(vt_bandprint PUBLIC vt_banddesign vt_database Qt6::Gui)

add_library(vt_bandprint_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/bandpreview.cpp ${CMAKE_CURRENT_LIST_DIR}/bandpreview.h
)
target_link_libraries(vt_bandprint_ui PUBLIC vt_bandprint Qt6::Widgets Qt6::PrintSupport)
set_target_properties(vt_bandprint_ui PROPERTIES AUTOMOC ON)
