# Search profiles, the producer list and producer catalogues.
vm_add_test(tst_searchprofile SOURCES tst_searchprofile.cpp LIBS vm_search)
vm_add_test(tst_catalogue SOURCES tst_catalogue.cpp LIBS vm_search)
