# The panel clock: the clock window's runs against fake panels on loopback
# that keep a clock.
vt_add_test(test_adjustclock GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_adjustclock.cpp
  LIBS vt_modules vt_database vt_fakepanel)
