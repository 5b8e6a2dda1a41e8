# Card holders: the editor and list logic over a real database, and the
# page offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
vt_add_test(test_cardholders_editor
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cardholdereditor.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholder_fixture.h
  LIBS vt_cardholders)
vt_add_test(test_cardholders_page GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cardholderpage.cpp ${CMAKE_CURRENT_LIST_DIR}/cardholder_fixture.h
  LIBS vt_cardholders_ui Qt6::Test)
