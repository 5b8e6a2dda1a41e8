# The UHF reader buttons against the fake panel that keeps its readers'
# power and buzzer/LED switches.
vt_add_test(test_uhfsettings SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_uhfsettings.cpp LIBS vt_panelsettings vt_fakepanel)
