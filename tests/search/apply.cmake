# The transfer of a search result into the record in the editor.
vm_add_test(tst_apply SOURCES tst_apply.cpp LIBS vm_search)
