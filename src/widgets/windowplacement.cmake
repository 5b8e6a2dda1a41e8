# Windows open whole on the screen's free area (vt_windowplacement).
add_library(vt_windowplacement STATIC
  ${CMAKE_CURRENT_LIST_DIR}/windowplacement.cpp ${CMAKE_CURRENT_LIST_DIR}/windowplacement.h
)
target_include_directories(vt_windowplacement PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_windowplacement PUBLIC Qt6::Widgets)
