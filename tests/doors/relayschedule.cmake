# The weekly programmed-relay schedule: its editing over a real database,
# its transfer against fake panels on loopback, and its controls offscreen.
get_property(VT_LANG_DB_FOR_RELAYS GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_relayschedule
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_relayschedule.cpp ${CMAKE_CURRENT_LIST_DIR}/test_relaytransfer.cpp
          ${CMAKE_CURRENT_LIST_DIR}/relayfixture.h
  LIBS vt_relayschedule vt_fakeschedule vt_settings)
target_compile_definitions(test_relayschedule PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_RELAYS}")
add_dependencies(test_relayschedule vt_langdb)
vt_add_test(test_relayscheduleframe GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_relayscheduleframe.cpp
  LIBS vt_modules vt_test_schema vt_fakepanel)
target_compile_definitions(test_relayscheduleframe PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_RELAYS}"
                                                   VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_relayscheduleframe vt_langdb vt_test_dbpeer)
