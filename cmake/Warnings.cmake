# Warnings on for everything we compile; sanitizers when asked.
add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Our records are fixed layouts read with memcpy; this warning only fires on deliberate copies.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-class-memaccess>)
endif()
if(VEM_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()
if(WIN32)
    # Unicode everywhere; no min/max macros from <windows.h>.
    add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
endif()
if(VEM_BUILD_FUZZ)
    # Coverage for every library the fuzz targets reach; the targets add the fuzzer main. Every
    # sanitizer report is fatal, so the fuzzer stops at it and keeps the input that caused it.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=all
                        -fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/sanitizer-ignorelist.txt)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
