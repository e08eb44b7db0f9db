# Tests of the article details cut from a producer's article page.
vm_add_test(tst_extract SOURCES tst_extract.cpp LIBS vm_search)
