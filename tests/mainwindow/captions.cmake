# Captions set in code (grid headings, a sort box, a preview's title, a
# window translated at its opening) in English over the generated language
# database.
get_property(VT_LANG_DB_FOR_CAPTIONS GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_code_captions GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_code_captions.cpp
  LIBS vt_modules vt_test_schema)
target_compile_definitions(test_code_captions PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_CAPTIONS}")
add_dependencies(test_code_captions vt_langdb)
