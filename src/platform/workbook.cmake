# Workbooks: writing .xlsx through libxlsxwriter, reading it through libzip
# and Qt's XML stream reader, and .xls from its own records. No widgets.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET GLOBAL xlsxwriter)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
add_library(vt_workbook STATIC
  ${CMAKE_CURRENT_LIST_DIR}/workbookcommon.h
  ${CMAKE_CURRENT_LIST_DIR}/workbookwriter.cpp ${CMAKE_CURRENT_LIST_DIR}/workbookwriter.h
  ${CMAKE_CURRENT_LIST_DIR}/workbookcheck.cpp ${CMAKE_CURRENT_LIST_DIR}/workbookcheck.h
  ${CMAKE_CURRENT_LIST_DIR}/workbookreader.cpp ${CMAKE_CURRENT_LIST_DIR}/workbookreader.h
  ${CMAKE_CURRENT_LIST_DIR}/xlsfile.cpp ${CMAKE_CURRENT_LIST_DIR}/xlsfile.h
  ${CMAKE_CURRENT_LIST_DIR}/codepages.cpp ${CMAKE_CURRENT_LIST_DIR}/codepages.h
)
target_include_directories(vt_workbook PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_workbook PUBLIC Qt6::Core PRIVATE vt_platform PkgConfig::XLSXWRITER PkgConfig::LIBZIP)
