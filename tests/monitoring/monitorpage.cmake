# The monitoring board, the event lists and the monitoring page.
vt_add_test(test_monitorlists
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_monitorqueries.cpp ${CMAKE_CURRENT_LIST_DIR}/test_monitorlists.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_monitorboard.cpp
  LIBS vt_monitorlists vt_cameralookup)
vt_add_test(test_monitoringpage GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_monitoringpage.cpp
  LIBS vt_monitorpage_ui)
# The board's double clicks against fake panels.
vt_add_test(test_boardactions
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_boardactions.cpp
  LIBS vt_boardactions vt_database vt_fakepanel)
# A list that cannot be read: another station's process holds the file;
# its row in both languages.
get_property(VT_LANG_DB_FOR_MONITORPAGE GLOBAL PROPERTY VT_LANG_DB_FILE)
target_compile_definitions(test_monitoringpage PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>"
                                                       VT_LANG_DB="${VT_LANG_DB_FOR_MONITORPAGE}")
add_dependencies(test_monitoringpage vt_test_dbpeer vt_langdb)
