vt_add_test(test_gridlayout SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gridlayout.cpp LIBS vt_gridlayout)
