# Tests of HTML-to-text, character references and form URL encoding.
vm_add_test(tst_htmltext SOURCES tst_htmltext.cpp LIBS vm_search)
