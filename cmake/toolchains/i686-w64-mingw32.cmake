# Cross build for 32-bit Windows, the platform hosts load distance.dll on:
#   cmake -S . -B build-win32 -DDISTLINE_BUILD_TESTS=OFF \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake
#   cmake --build build-win32 -j8
# Needs the Debian packages g++-mingw-w64-i686 and binutils-mingw-w64-i686.
# With the tests on, CTest and GoogleTest's test discovery start each test
# program through wine32-run.sh, under 32-bit wine; that needs the packages
# of scripts/packages/windows32.txt and a machine set up as
# scripts/stages/25-windows32.sh does it.

set(CMAKE_SYSTEM_PROCESSOR x86)
set(MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine32-run.sh)
