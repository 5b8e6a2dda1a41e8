# The pictures of an access event (photo, snapshot, placeholder) and which
# file each picture frame shows (vt_eventpictures, no widgets, for every
# window that shows them), and the monitoring page's picture box.
add_library(vt_eventpictures STATIC
  ${CMAKE_CURRENT_LIST_DIR}/eventpictures.cpp ${CMAKE_CURRENT_LIST_DIR}/eventpictures.h
)
target_include_directories(vt_eventpictures PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vt_eventpictures PUBLIC vt_database vt_settings Qt6::Core Qt6::Gui)

target_sources(vt_monitorpage_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/eventpicturebox.cpp ${CMAKE_CURRENT_LIST_DIR}/eventpicturebox.h
)
target_link_libraries(vt_monitorpage_ui PUBLIC vt_eventpictures)

# The undefined card of the event list to the card-holder editor (no widgets).
target_sources(vt_monitorlists PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/undefinedcard.cpp ${CMAKE_CURRENT_LIST_DIR}/undefinedcard.h
)
target_link_libraries(vt_monitorlists PUBLIC vt_settings)
