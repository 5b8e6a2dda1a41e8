# The fake panel's weekly programmed-relay schedule ("%ZW", "%ZR").
add_library(vt_fakeschedule STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fakeschedule.cpp ${CMAKE_CURRENT_LIST_DIR}/fakeschedule.h
)
set_target_properties(vt_fakeschedule PROPERTIES AUTOMOC ON)
target_include_directories(vt_fakeschedule PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vt_fakeschedule PUBLIC vt_fakepanel)
