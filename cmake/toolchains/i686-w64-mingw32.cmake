# Cross build for 32-bit Windows, the platform hosts load distance.dll on:
#   cmake -S . -B build-win32 -DDISTLINE_BUILD_TESTS=OFF \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake
#   cmake --build build-win32 -j8
# Needs the Debian packages g++-mingw-w64-i686 and binutils-mingw-w64-i686.

set(CMAKE_SYSTEM_PROCESSOR x86)
set(MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
