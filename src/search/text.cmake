# HTML-to-text, character references and form URL encoding.
list(APPEND VM_SEARCH_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/htmltext.cpp)
