# The language database among the files the program holds open: refused as
# a PDF, a print to a file, a webcam picture or a picture, and still read.
vt_add_test(test_settings_langdbheld GUI SOURCES test_langdbheld.cpp LIBS vt_settings vt_photos vt_bandprint_ui)
target_compile_definitions(test_settings_langdbheld PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_TESTS}")
add_dependencies(test_settings_langdbheld vt_langdb)
