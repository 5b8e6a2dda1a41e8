# The desktop opener, against fake opener commands.
vt_add_test(test_fileopener SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fileopener.cpp LIBS vt_fileopener)
