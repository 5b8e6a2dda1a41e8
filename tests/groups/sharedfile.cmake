# Another station's process saving PanelSettings beside the access-group save.
target_compile_definitions(test_groups_editor PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_groups_editor vt_test_dbpeer)
