# Start-up of a SERVER station whose AccessDatas holds a million records,
# with 20,000 card holders and the language database the program ships.
vt_add_bench(bench_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp LIBS vt_accessview vt_mainwindow)
get_property(VT_LANG_DB_FOR_BENCH GLOBAL PROPERTY VT_LANG_DB_FILE)
if(VT_LANG_DB_FOR_BENCH)
  target_compile_definitions(bench_startup PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_BENCH}")
  add_dependencies(bench_startup vt_langdb)
endif()
