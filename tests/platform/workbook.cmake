# The workbook writer and reader; the test zips hand-made parts with libzip.
vt_add_test(test_workbook SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_workbook.cpp LIBS vt_workbook PkgConfig::LIBZIP)
target_compile_definitions(test_workbook PRIVATE VT_WORKBOOK_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
