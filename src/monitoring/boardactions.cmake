# The board's clicks: row mark, door trigger, camera view, fire-alarm cancel
# (no widgets).
add_library(vt_boardactions STATIC
  ${CMAKE_CURRENT_LIST_DIR}/boardactions.cpp ${CMAKE_CURRENT_LIST_DIR}/boardactions.h
)
target_include_directories(vt_boardactions PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_boardactions PUBLIC vt_monitorlists vt_panelrun vt_protocol_records Qt6::Core)
