# Article details cut from a producer's article page: value patterns, keywords, the picture link.
list(APPEND VM_SEARCH_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/extract.cpp)
