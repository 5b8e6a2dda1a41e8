# The main window's life: start-up over fixture data folders, daily jobs,
# the clock timer, and the window itself.
vt_add_test(test_mainwindow_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_startup.cpp
  LIBS vt_mainwindow vt_test_schema)
# Another station's process holding the file in a write.
target_compile_definitions(test_mainwindow_startup PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_mainwindow_startup vt_test_dbpeer)
vt_add_test(test_mainwindow_dailyjobs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dailyjobs.cpp LIBS vt_mainwindow)
vt_add_test(test_mainwindow_clocktimer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_clocktimer.cpp
  LIBS vt_mainwindow vt_test_schema)
vt_add_test(test_mainwindow_frmmain GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_frmmain.cpp ${CMAKE_CURRENT_LIST_DIR}/test_modules.cpp
  LIBS vt_modules vt_test_schema vt_fakecamera vt_faketerminal)
# The quick start's data folder, and its sample card holders sent to a fake
# panel on loopback.
vt_add_test(test_mainwindow_datafolder
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_datafolder.cpp
  LIBS vt_mainwindow vt_cardholders_panelops vt_schema vt_test_schema vt_fakepanel vt_protocol_records)
target_include_directories(test_mainwindow_datafolder PRIVATE ${CMAKE_SOURCE_DIR}/tests/cardholders)
vt_add_test(test_mainwindow_pagewidgets GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pagewidgets.cpp
  LIBS vt_mainwindow_ui)

# A station, or another program, in a process of its own on the main file:
# the real main window, a holder of the file in WAL mode, a writer, and a
# reader of the file's header.
find_package(SQLite3 REQUIRED)
add_executable(vt_test_station ${CMAKE_CURRENT_LIST_DIR}/stationprocess.cpp)
target_link_libraries(vt_test_station PRIVATE vt_modules SQLite::SQLite3 Qt6::Widgets)
target_compile_definitions(test_mainwindow_startup PRIVATE VT_TEST_STATION="$<TARGET_FILE:vt_test_station>")
add_dependencies(test_mainwindow_startup vt_test_station)
# The file shared between station processes, and the program's windows
# beside another process's writes.
vt_add_test(test_mainwindow_sharedfile GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sharedfile.cpp
  LIBS vt_modules vt_test_schema vt_fakewebcam vt_fakecamera Qt6::Test)
target_compile_definitions(test_mainwindow_sharedfile PRIVATE VT_TEST_STATION="$<TARGET_FILE:vt_test_station>")
add_dependencies(test_mainwindow_sharedfile vt_test_station)
