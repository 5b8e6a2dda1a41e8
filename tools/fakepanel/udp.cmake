# The settings port of the fake panel (UDP on loopback).
target_sources(vt_fakepanel PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fakeudp.cpp ${CMAKE_CURRENT_LIST_DIR}/fakeudp.h)
