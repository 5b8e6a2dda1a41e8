# The visitor register with its door choice, and the photos of card holders
# and visitors (files and the webcam).
#
# vt_photos: photo names, files and the webcam's work, without widgets.
add_library(vt_photos STATIC
  ${CMAKE_CURRENT_LIST_DIR}/photos.cpp ${CMAKE_CURRENT_LIST_DIR}/photos.h
  ${CMAKE_CURRENT_LIST_DIR}/webcamcapture.cpp ${CMAKE_CURRENT_LIST_DIR}/webcamcapture.h
)
target_link_libraries(vt_photos PUBLIC vt_cardholders vt_capture Qt6::Gui)

# vt_visitors: the visit register and the door list, without widgets.
add_library(vt_visitors STATIC
  ${CMAKE_CURRENT_LIST_DIR}/visitordoors.cpp ${CMAKE_CURRENT_LIST_DIR}/visitordoors.h
  ${CMAKE_CURRENT_LIST_DIR}/visitorregister.cpp ${CMAKE_CURRENT_LIST_DIR}/visitorregister.h
)
target_link_libraries(vt_visitors PUBLIC vt_cardholders vt_paneltable Qt6::Core Qt6::Sql)

# vt_visitors_ui: the visitor page, the webcam window and the photo buttons
# of both editors.
add_library(vt_visitors_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frmwebcam.cpp ${CMAKE_CURRENT_LIST_DIR}/frmwebcam.h
  ${CMAKE_CURRENT_LIST_DIR}/photobuttons.cpp ${CMAKE_CURRENT_LIST_DIR}/photobuttons.h
  ${CMAKE_CURRENT_LIST_DIR}/visitorpage.cpp ${CMAKE_CURRENT_LIST_DIR}/visitorpage.h
)
target_link_libraries(vt_visitors_ui PUBLIC
  vt_visitors vt_photos vt_capture_qt vt_panels vt_cardholders_ui vt_settings_ui vt_filedialog Qt6::Widgets)

set_target_properties(vt_photos PROPERTIES AUTOMOC ON)
set_target_properties(vt_visitors PROPERTIES AUTOMOC ON)
set_target_properties(vt_visitors_ui PROPERTIES AUTOMOC ON)
