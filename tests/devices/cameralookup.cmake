vt_add_test(test_cameralookup SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cameralookup.cpp LIBS vt_cameralookup vt_schema)
