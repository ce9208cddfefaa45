# Third-party libraries, all from Debian packages. The header-only RapidJSON lives in /usr/include,
# which a cross-build must not search wholesale, so for Windows its folder is copied into the
# build tree.
set(VEM_HEADER_ROOT /usr/include)

add_library(vem_rapidjson INTERFACE)
if(WIN32)
    set(_vem_third_party ${CMAKE_BINARY_DIR}/third_party/include)
    file(COPY ${VEM_HEADER_ROOT}/rapidjson DESTINATION ${_vem_third_party})
    target_include_directories(vem_rapidjson SYSTEM INTERFACE ${_vem_third_party})
else()
    if(NOT EXISTS ${VEM_HEADER_ROOT}/rapidjson/document.h)
        message(FATAL_ERROR "RapidJSON is missing: apt-get install rapidjson-dev")
    endif()
endif()

if(WIN32)
    # Nothing but system DLLs ships beside ours: zlib is linked in.
    set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

if(NOT WIN32)
    find_package(SQLite3 REQUIRED)
    # Pictures from outside (pictures/): decoders kept up and fuzzed by their projects. On
    # Windows the system's WIC decodes these formats.
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    find_package(GIF REQUIRED)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(POPPLER_CPP REQUIRED IMPORTED_TARGET poppler-cpp)
endif()

if(VEM_BUILD_TESTS)
    if(WIN32)
        # No mingw build of GoogleTest is packaged; Debian ships its sources (which define the
        # GTest:: aliases themselves).
        set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    else()
        find_package(GTest REQUIRED)
    endif()
endif()
if(VEM_BUILD_BENCH AND NOT WIN32)
    find_package(benchmark REQUIRED)
endif()

# The short-lived Linux programs of a print job carry their own C++ runtime: loading
# libstdc++.so and binding its symbols took about 2 ms of every job's start, a tenth of a short
# receipt. The rendering library hides the copy behind its export list. Sanitizer builds keep the
# shared runtime the sanitizers expect.
function(vem_own_cxx_runtime target)
    if(NOT WIN32 AND NOT VEM_SANITIZE AND NOT VEM_BUILD_FUZZ)
        target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
endfunction()
