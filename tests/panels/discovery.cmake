# Loading the panel table, the lists and selection, the settings editor's
# loaders, the panel search and the rebuild of PanelSettings.
find_package(Qt6 REQUIRED COMPONENTS Test)
vt_add_test(test_panelloader SOURCES test_panelloader.cpp test_panelfixture.h LIBS vt_test_schema vt_panels Qt6::Test)
vt_add_test(test_panelselection SOURCES test_panelselection.cpp LIBS vt_panels)
vt_add_test(test_panelsettingsloaders SOURCES test_panelsettingsloaders.cpp test_panelfixture.h LIBS vt_test_schema vt_panels)
vt_add_test(test_panelrebuild SOURCES test_panelrebuild.cpp test_panelfixture.h LIBS vt_test_schema vt_panels)
vt_add_test(test_panelsearch SOURCES test_panelsearch.cpp test_panelfixture.h LIBS vt_test_schema vt_panels vt_fakepanel)
# Another station's process that holds the file as a search's rebuild runs.
target_compile_definitions(test_panelsearch PRIVATE VT_DBPEER="$<TARGET_FILE:vt_test_dbpeer>")
add_dependencies(test_panelsearch vt_test_dbpeer)
