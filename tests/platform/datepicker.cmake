# Dates in the program's language: the grids' date form and the date boxes.
find_package(Qt6 REQUIRED COMPONENTS Test)
vt_add_test(test_datepicker GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_datepicker.cpp LIBS vt_editing_ui Qt6::Test)
