# The search result and its transfer into the record in the editor.
list(APPEND VM_SEARCH_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/searchresult.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/apply.cpp
)
