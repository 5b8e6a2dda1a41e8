# The access-group editor and the door-rights table over a real database,
# and the page offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
vt_add_test(test_groups_editor
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_accessgroupeditor.cpp ${CMAKE_CURRENT_LIST_DIR}/groups_fixture.h
  LIBS vt_groups)
vt_add_test(test_groups_page GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_accessgrouppage.cpp ${CMAKE_CURRENT_LIST_DIR}/groups_fixture.h
  LIBS vt_groups_ui Qt6::Test)
vt_add_test(test_groups_send
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_accessgroupsend.cpp
  LIBS vt_groups_panelops vt_schema vt_fakepanel)
