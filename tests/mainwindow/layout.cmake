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
  LIBS vt_modules vt_test_schema Qt6::Test)
target_compile_definitions(test_window_placement PRIVATE VT_LANG_DB="${VT_LANG_DB_FOR_FITS}")
add_dependencies(test_window_placement vt_langdb)
set_tests_properties(test_window_placement PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screen1280.json")
set_property(TEST test_window_placement APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-SmallScreen.*:DialogPlacement.*")
# Dialogs over their windows, on a screen whose free area starts below a
# desktop bar along its top.
add_test(NAME test_window_placement_dialogs COMMAND test_window_placement)
set_tests_properties(test_window_placement_dialogs PROPERTIES TIMEOUT 300 ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screen1280bar.json;GTEST_FILTER=DialogPlacement.*")
# Every window whole on the free area of a laptop's screen of 1366 x 768
# pixels under a desktop bar, and every control in reach on one of
# 1024 x 768.
foreach(width 1366 1024)
  add_test(NAME test_window_placement_${width} COMMAND test_window_placement)
  set_tests_properties(test_window_placement_${width} PROPERTIES TIMEOUT 300 ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screen${width}.json;GTEST_FILTER=SmallScreen.*")
endforeach()
# Their environments above replace vt_add_test's: the sanitizer build's
# settings go back in, as every test has them.
if(VT_SANITIZER_ENV)
  foreach(placement test_window_placement test_window_placement_dialogs test_window_placement_1366
          test_window_placement_1024)
    set_property(TEST ${placement} APPEND PROPERTY ENVIRONMENT "${VT_SANITIZER_ENV}")
  endforeach()
endif()

# Each picture in docs/ is its scene's, at the size its window opens at: the
# screenshot tool draws every scene again on its own screen, even under the
# test run's small offscreen one, and compares the sizes.
add_test(NAME docs_pictures COMMAND vt480-screenshot --check ${CMAKE_SOURCE_DIR}/docs)
set(docs_pictures_env "QT_QPA_PLATFORM=offscreen")
if(VT_SANITIZER_ENV)
  list(APPEND docs_pictures_env "${VT_SANITIZER_ENV}")
endif()
set_tests_properties(docs_pictures PROPERTIES TIMEOUT 900 ENVIRONMENT "${docs_pictures_env}")
