# The band print engine (PDFs read back with pdftotext), the report designs
# with their column closing-up, and the print preview.
vt_add_test(test_bandprint GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_bandprint.cpp ${CMAKE_CURRENT_LIST_DIR}/pdftext.h
            LIBS vt_bandprint Qt6::Gui)
vt_add_test(test_reportdesigns SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reportdesigns.cpp LIBS vt_banddesign)
vt_add_test(test_bandpreview GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_bandpreview.cpp LIBS vt_bandprint_ui)
