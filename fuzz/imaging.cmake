# Fuzz targets of the page stages: the watermark picture decoder.
vem_add_fuzzer(watermark_picture_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/watermark_picture_fuzzer.cpp
    LIBS vem_imaging)
