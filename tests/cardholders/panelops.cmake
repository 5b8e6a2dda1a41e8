# Card holders on the panels: the reply's parse and write without a panel;
# sending, reading back, erasing and the daily send against fake panels on
# loopback over a real database.
vt_add_test(test_cardholderreply
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cardholderreply.cpp
  LIBS vt_cardholders_panelops vt_schema)
vt_add_test(test_cardholderpanelops
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/panelops_fixture.h
          ${CMAKE_CURRENT_LIST_DIR}/test_cardholdersend.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_cardholderreadback.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_cardholdererase.cpp
  LIBS vt_cardholders_panelops vt_schema vt_test_schema vt_fakepanel)
vt_add_test(test_cardholderpanelops_ui GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dailysendusers.cpp ${CMAKE_CURRENT_LIST_DIR}/test_cardholderpanelframes.cpp
  LIBS vt_cardholders_panelops_ui vt_mainwindow vt_schema vt_test_schema vt_fakepanel)
get_property(VT_LANG_DB_FOR_PANELOPS GLOBAL PROPERTY VT_LANG_DB_FILE)
target_compile_definitions(test_cardholderpanelops_ui PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_PANELOPS}")
add_dependencies(test_cardholderpanelops_ui vt_langdb)
