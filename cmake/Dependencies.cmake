# Third-party libraries, all from Debian packages. Header-only libraries (RapidJSON, stb) live in
# /usr/include, which a cross-build must not search wholesale, so for Windows their folders are
# copied into the build tree.
set(VEM_HEADER_ROOT /usr/include)

add_library(vem_rapidjson INTERFACE)
add_library(vem_stb INTERFACE)
if(WIN32)
    set(_vem_third_party ${CMAKE_BINARY_DIR}/third_party/include)
    file(COPY ${VEM_HEADER_ROOT}/rapidjson DESTINATION ${_vem_third_party})
    file(COPY ${VEM_HEADER_ROOT}/stb DESTINATION ${_vem_third_party})
    target_include_directories(vem_rapidjson SYSTEM INTERFACE ${_vem_third_party})
    target_include_directories(vem_stb SYSTEM INTERFACE ${_vem_third_party}/stb)
else()
    if(NOT EXISTS ${VEM_HEADER_ROOT}/rapidjson/document.h)
        message(FATAL_ERROR "RapidJSON is missing: apt-get install rapidjson-dev")
    endif()
    if(NOT EXISTS ${VEM_HEADER_ROOT}/stb/stb_image.h)
        message(FATAL_ERROR "stb is missing: apt-get install libstb-dev")
    endif()
    target_include_directories(vem_stb SYSTEM INTERFACE ${VEM_HEADER_ROOT}/stb)
endif()

if(WIN32)
    # Nothing but system DLLs ships beside ours: zlib is linked in.
    set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

if(NOT WIN32)
    find_package(SQLite3 REQUIRED)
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
