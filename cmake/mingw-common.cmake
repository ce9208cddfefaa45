# Shared part of the mingw-w64 toolchain files; VEM_MINGW_TRIPLET is set by the caller.
# The -win32 flavour of gcc 12 lacks std::thread and std::mutex, so the -posix compilers are used.
set(CMAKE_C_COMPILER ${VEM_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEM_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VEM_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VEM_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# Nothing but the system DLLs has to ship next to our binaries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
