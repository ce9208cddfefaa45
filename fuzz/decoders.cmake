# Fuzz target for the bytes a preview reads from users: spool, port and capture files in every
# printer language, and VML hand-over records (Linux only, as the previews are).
if(TARGET vem_preview)
    vem_add_fuzzer(decoders_fuzz
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/decoders_fuzz.cpp
        LIBS vem_preview)
endif()
