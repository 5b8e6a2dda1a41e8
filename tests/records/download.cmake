# The record store on a real database file; the downloads and the
# record-memory commands against fake panels on loopback.
vt_add_test(test_recordstore
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_recordstore.cpp ${CMAKE_CURRENT_LIST_DIR}/recordfixture.h
  LIBS vt_records_download vt_schema vt_test_schema vt_fakepanel)
get_property(VT_LANG_DB_FOR_RECORDS GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_recorddownload
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_recorddownload.cpp ${CMAKE_CURRENT_LIST_DIR}/recordfixture.h
  LIBS vt_records_download vt_schema vt_test_schema vt_fakepanel)
target_compile_definitions(test_recorddownload PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_RECORDS}")
add_dependencies(test_recorddownload vt_langdb)
vt_add_test(test_dailydownload
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dailydownload.cpp ${CMAKE_CURRENT_LIST_DIR}/recordfixture.h
  LIBS vt_records_download vt_mainwindow vt_schema vt_test_schema vt_fakepanel)
vt_add_test(test_recordmemory
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_recordmemory.cpp ${CMAKE_CURRENT_LIST_DIR}/recordfixture.h
  LIBS vt_records_download vt_schema vt_test_schema vt_fakepanel)
vt_add_test(test_logmemorypanel GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_logmemorypanel.cpp ${CMAKE_CURRENT_LIST_DIR}/recordfixture.h
  LIBS vt_records_download_ui vt_schema vt_test_schema vt_fakepanel)
target_compile_definitions(test_logmemorypanel PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_RECORDS}")
add_dependencies(test_logmemorypanel vt_langdb)
# Another station's process that holds the file while a download looks its
# cards up.
foreach(t test_recorddownload test_dailydownload)
  target_compile_definitions(${t} PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
  add_dependencies(${t} vt_test_dbpeer)
endforeach()
