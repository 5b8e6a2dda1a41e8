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
set_property(TEST test_window_placement APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-SmallScreen.*")
# Every window whole on the free area of a laptop's screen of 1366 x 768
# pixels under a desktop bar.
add_test(NAME test_window_placement_1366 COMMAND test_window_placement)
set_tests_properties(test_window_placement_1366 PROPERTIES TIMEOUT 300 ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screen1366.json;GTEST_FILTER=SmallScreen.*")
