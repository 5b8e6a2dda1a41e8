# Every file dialog of the program, and the guard of Qt's print dialog:
# Qt's own widget dialog listing by names alone (vt_filedialog).
add_library(vt_filedialog STATIC
  ${CMAKE_CURRENT_LIST_DIR}/filedialog.cpp ${CMAKE_CURRENT_LIST_DIR}/filedialog.h
)
target_include_directories(vt_filedialog PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_filedialog PUBLIC Qt6::Widgets Qt6::PrintSupport)
