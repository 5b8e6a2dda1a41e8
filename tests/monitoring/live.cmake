# The live intake: cutting and checks, status messages, the access events'
# rows and snapshots, the live socket against the fake panel, the page.
vt_add_test(test_liveintake
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_liveintake.cpp
  LIBS vt_liveintake)
vt_add_test(test_liveevents
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_liveevents.cpp
  LIBS vt_liveintake vt_test_schema vt_fakecamera)
vt_add_test(test_livemonitoring GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_livemonitoring.cpp
  LIBS vt_modules vt_test_schema vt_fakepanel vt_fakecamera)
# Another station's process that holds the file in a long write.
target_compile_definitions(test_liveevents PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_liveevents vt_test_dbpeer)
target_compile_definitions(test_livemonitoring PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_livemonitoring vt_test_dbpeer)
# The options window on its own, in both languages.
get_property(VT_LANG_DB_FOR_MONITORSETUP GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_monitorsetup GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_monitorsetup.cpp
  LIBS vt_live_ui vt_test_schema)
target_compile_definitions(test_monitorsetup PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>"
                                                     VT_LANG_DB="${VT_LANG_DB_FOR_MONITORSETUP}")
add_dependencies(test_monitorsetup vt_test_dbpeer vt_langdb)
