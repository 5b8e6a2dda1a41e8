# Opening a file in the desktop's program (vt_fileopener).
add_library(vt_fileopener STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fileopener.cpp ${CMAKE_CURRENT_LIST_DIR}/fileopener.h
)
target_include_directories(vt_fileopener PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_fileopener PUBLIC Qt6::Core Qt6::Gui)
