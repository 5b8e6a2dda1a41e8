# Printed reports as data: band designs (vt_banddesign, Qt Core only, with
# the access-record report designs and their column closing-up). The engine
# that paints a design over a row set is in src/widgets/.
add_library(vt_banddesign STATIC
  ${CMAKE_CURRENT_LIST_DIR}/banddesign.cpp ${CMAKE_CURRENT_LIST_DIR}/banddesign.h
  ${CMAKE_CURRENT_LIST_DIR}/reportdesigns.cpp ${CMAKE_CURRENT_LIST_DIR}/reportdesigns.h
)
target_include_directories(vt_banddesign PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_banddesign PUBLIC Qt6::Core)
