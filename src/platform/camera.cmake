# Reaching network cameras: the camera library's calls (vt_camerasdk; the
# program's own backend fails every call, Debian has no such library) and an
# HTTP fetch with a deadline, a size cap and credentials given only when the
# server asks (vt_httpfetch). No widgets.
add_library(vt_camerasdk STATIC
  ${CMAKE_CURRENT_LIST_DIR}/camerasdk.cpp ${CMAKE_CURRENT_LIST_DIR}/camerasdk.h
)
target_include_directories(vt_camerasdk PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_camerasdk PUBLIC Qt6::Core)

add_library(vt_httpfetch STATIC
  ${CMAKE_CURRENT_LIST_DIR}/httpfetch.cpp ${CMAKE_CURRENT_LIST_DIR}/httpfetch.h
)
set_target_properties(vt_httpfetch PROPERTIES AUTOMOC ON)
target_include_directories(vt_httpfetch PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_httpfetch PUBLIC Qt6::Core Qt6::Network)

# Opening an address in the desktop's browser.
add_library(vt_urlopener STATIC
  ${CMAKE_CURRENT_LIST_DIR}/urlopener.cpp ${CMAKE_CURRENT_LIST_DIR}/urlopener.h
)
target_include_directories(vt_urlopener PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_urlopener PUBLIC Qt6::Core Qt6::Gui)
