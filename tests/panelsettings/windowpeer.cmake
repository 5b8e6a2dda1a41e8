# Another station's process saving the same panel's row beside the window.
target_compile_definitions(test_panelsettingswindow PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_panelsettingswindow vt_test_dbpeer)
