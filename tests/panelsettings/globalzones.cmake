# The global zones editor: its rows on a real database file, and the window
find_package(Qt6 REQUIRED COMPONENTS Test)
# on the real main window with the access-group page's zone choosers.
vt_add_test(test_globalzones SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_globalzones.cpp LIBS vt_test_schema vt_panelsettings)
vt_add_test(test_globalzoneswindow GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_globalzoneswindow.cpp
  LIBS vt_modules vt_test_schema Qt6::Test)
# Another station's zones editor, storing on the same file beside the test's.
add_executable(vt_test_zoneseditor ${CMAKE_CURRENT_LIST_DIR}/zoneseditorpeer.cpp)
target_link_libraries(vt_test_zoneseditor PRIVATE vt_panelsettings)
foreach(t test_globalzones test_globalzoneswindow)
  target_compile_definitions(${t} PRIVATE VT_ZONESEDITOR="$<TARGET_FILE:vt_test_zoneseditor>")
  add_dependencies(${t} vt_test_zoneseditor)
endforeach()
# Another station's process that holds the file in a long write.
target_compile_definitions(test_globalzoneswindow PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_globalzoneswindow vt_test_dbpeer)
