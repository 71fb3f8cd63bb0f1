# Shared part of the MinGW-w64 cross toolchains: the including file sets
# MINGW_TRIPLE (for instance i686-w64-mingw32) before including this one.
#
# Debian ships each cross compiler in two thread models; the "posix" one has
# std::thread and std::mutex, which the test suite uses, so both toolchains
# name it explicitly instead of relying on the alternatives' default.

set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-ranlib CACHE FILEPATH "Archive indexer")
set(CMAKE_OBJDUMP ${MINGW_TRIPLE}-objdump CACHE FILEPATH "Object dumper")

# Headers, libraries and CMake packages come from the target's sysroot (and
# from any prefix given in CMAKE_PREFIX_PATH below it), programs from the
# build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here must start on a bare Windows: the C++ runtime, libgcc
# and winpthreads go into each executable instead of being DLLs beside it.
# (The distance DLL gets the same treatment in cmake/DistanceLibrary.cmake.)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
