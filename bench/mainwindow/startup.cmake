# Start-up of a SERVER station whose AccessDatas holds a million records,
# with 20,000 card holders and the language database the program ships.
# Also the log-in to the real main window with every module, at 20,000 card
# holders against the five the quick start brings.
vt_add_bench(bench_startup WIDGETS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_startupwindow.cpp
  LIBS vt_accessview vt_mainwindow vt_modules)
get_property(VT_LANG_DB_FOR_BENCH GLOBAL PROPERTY VT_LANG_DB_FILE)
if(VT_LANG_DB_FOR_BENCH)
  target_compile_definitions(bench_startup PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_BENCH}")
  add_dependencies(bench_startup vt_langdb)
endif()
