# Cross build for 64-bit Windows: the build whose tests run on the Windows
# APIs under wine64 natively (see scripts/stages/20-windows.sh), also where
# 32-bit programs cannot start. CTest, and GoogleTest's test discovery, start
# each test program through wine-run.sh.
# Needs g++-mingw-w64-x86-64, binutils-mingw-w64-x86-64 and wine64.

set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
