# The captions of a panel's four doors as the door controls show them
# (no widgets).
add_library(vt_doorcaptions STATIC
  ${CMAKE_CURRENT_LIST_DIR}/doorcaptions.cpp ${CMAKE_CURRENT_LIST_DIR}/doorcaptions.h
)
target_include_directories(vt_doorcaptions PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_doorcaptions PUBLIC vt_paneltable Qt6::Core)
