# The database layer: SQLite files through Qt SQL.
add_library(vt_database STATIC
  ${CMAKE_CURRENT_LIST_DIR}/database.cpp
  ${CMAKE_CURRENT_LIST_DIR}/database.h
)
target_include_directories(vt_database PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_database PUBLIC vt_platform Qt6::Core Qt6::Sql)
