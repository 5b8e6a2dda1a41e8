# Panels answering a panel search (UDP on loopback).
target_sources(vt_fakepanel PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fakesearch.cpp ${CMAKE_CURRENT_LIST_DIR}/fakesearch.h)
