# Fuzz targets of pictures from outside: the watermark picture of the page stages, and the
# pictures vemprint prints (Linux only, as vemprint is).
vem_add_fuzzer(watermark_picture_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/watermark_picture_fuzzer.cpp
    LIBS vem_imaging)
if(NOT WIN32)
    vem_add_fuzzer(picture_fuzzer
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_fuzzer.cpp
        LIBS vem_pictures)
endif()
