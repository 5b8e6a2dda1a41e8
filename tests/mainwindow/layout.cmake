# The main window and the windows its pages open, measured at the size the
# window opens at in the languages of the generated language database.
get_property(VT_LANG_DB_FOR_FITS GLOBAL PROPERTY VT_LANG_DB_FILE)
vt_add_test(test_window_fits GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_window_fits.cpp
  LIBS vt_modules vt_test_schema vt_fakewebcam vt_fakecamera Qt6::Test)
target_compile_definitions(test_window_fits PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_FITS}")
add_dependencies(test_window_fits vt_langdb)

# Where windows open, on a screen of 1280 x 1024 pixels.
vt_add_test(test_window_placement GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_window_placement.cpp
  LIBS vt_modules vt_test_schema)
target_compile_definitions(test_window_placement PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_FITS}")
add_dependencies(test_window_placement vt_langdb)
set_tests_properties(test_window_placement PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screen1280.json")
