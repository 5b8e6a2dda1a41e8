# The camera of a door (the board's camera marks) and the camera icon the
# board shows. No widgets.
add_library(vt_cameralookup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cameralookup.cpp ${CMAKE_CURRENT_LIST_DIR}/cameralookup.h
  ${CMAKE_CURRENT_LIST_DIR}/cameraicon.cpp ${CMAKE_CURRENT_LIST_DIR}/cameraicon.h
)
target_include_directories(vt_cameralookup PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_cameralookup PUBLIC vt_database Qt6::Core Qt6::Gui Qt6::Sql)
