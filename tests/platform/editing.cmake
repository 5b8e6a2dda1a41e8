# The editors' editing model and the widget binder.
find_package(Qt6 REQUIRED COMPONENTS Test)
vt_add_test(test_editingmodel SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_editingmodel.cpp LIBS vt_editing Qt6::Test)
vt_add_test(test_widgetbinder GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_widgetbinder.cpp LIBS vt_editing_ui Qt6::Test)
vt_add_test(test_editingmodel_keyed SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_editingmodel_keyed.cpp LIBS vt_editing)
