# Fuzz targets for what the property pages read from outside: firmware update files and the
# stock editing of the Edit Paper dialog (typed sizes and names over a stored stock list).
vem_add_fuzzer(pages_firmware_header_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_firmware_header_fuzz.cpp
    LIBS vem_ui_firmware)
vem_add_fuzzer(pages_stock_edit_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_stock_edit_fuzz.cpp
    LIBS vem_ui_pages)
