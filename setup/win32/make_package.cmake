# Writes the setup package zip: vemsetup.exe, i386\ and amd64\ with the rendering and interface
# libraries, dat\ with the device data file.
# Usage: cmake -DEXE=<vemsetup.exe> -DX86_DIR=<win32 build> -DX64_DIR=<win64 build> -DDAT=<file>
#              -DWITH_UI=ON|OFF -DSTAGE=<folder> -DOUTPUT=<zip> -P make_package.cmake
set(_files "${EXE}=vemsetup.exe" "${DAT}=dat/vemrend6.dat"
           "${X86_DIR}/render/vemrend6.dll=i386/vemrend6.dll"
           "${X64_DIR}/render/vemrend6.dll=amd64/vemrend6.dll")
if(WITH_UI)
    list(APPEND _files "${X86_DIR}/ui/vemrend6ui.dll=i386/vemrend6ui.dll"
                       "${X64_DIR}/ui/vemrend6ui.dll=amd64/vemrend6ui.dll")
endif()
file(REMOVE_RECURSE ${STAGE})
foreach(_pair IN LISTS _files)
    string(REPLACE "=" ";" _pair "${_pair}")
    list(GET _pair 0 _from)
    list(GET _pair 1 _to)
    if(NOT EXISTS ${_from})
        message(FATAL_ERROR "setup package: ${_from} is missing; build both the win32 and the "
                            "win64 presets first")
    endif()
    get_filename_component(_dir ${STAGE}/${_to} DIRECTORY)
    file(MAKE_DIRECTORY ${_dir})
    file(COPY_FILE ${_from} ${STAGE}/${_to})
endforeach()
file(REMOVE ${OUTPUT})
file(GLOB_RECURSE _entries RELATIVE ${STAGE} ${STAGE}/*)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip ${_entries}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "setup package: writing ${OUTPUT} failed")
endif()
message(STATUS "setup package: ${OUTPUT}")
