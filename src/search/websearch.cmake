# The web part of the article search: finding, fetching and reading a producer's article page, picture downloads.
list(APPEND VM_SEARCH_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/websearch.cpp)
