# Tests of the web part of the article search, over a fake HTTP source and a fake browser.
vm_add_test(tst_websearch SOURCES tst_websearch.cpp LIBS vm_search)
