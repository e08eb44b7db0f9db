# Search profiles, the producer list and producer catalogues.
list(APPEND VM_SEARCH_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/searchprofile.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/catalogue.cpp
)
