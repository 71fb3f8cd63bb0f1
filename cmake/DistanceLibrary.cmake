# The distance library: every source in one static core (for the tests and
# tools that call internals) and the shared library that hosts load.

set(DISTANCE_SOURCES
  line/text.cpp
  line/cp932.cpp
  line/line_parser.cpp
  line/line_writer.cpp
  line/line_operations.cpp
  commands/editing.cpp
  commands/queries.cpp
  commands/group_lookup.cpp
  commands/melee.cpp
  commands/release.cpp
  interface/command_frame.cpp
  store/ini_text.cpp
  store/line_start_scan.cpp
  store/line_store.cpp
  interface/exports.cpp
)
if(WIN32)
  list(APPEND DISTANCE_SOURCES store/profile_windows.cpp)
else()
  list(APPEND DISTANCE_SOURCES store/profile_posix.cpp store/utf8_profile_text.cpp)
endif()

# The library's own sources get the project's warnings and more: the line
# code works on byte counts, positions and sums that a silent narrowing or
# change of sign would corrupt, so every such conversion is written out.
add_library(distance_warnings INTERFACE)
target_link_libraries(distance_warnings INTERFACE distline_warnings)
target_compile_options(distance_warnings INTERFACE -Wconversion -Wsign-conversion)

# Compiled once, linked into both libraries below.
add_library(distance_objects OBJECT ${DISTANCE_SOURCES})
target_include_directories(distance_objects PUBLIC
  ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
target_compile_definitions(distance_objects PUBLIC DISTANCE_BUILDING)
target_link_libraries(distance_objects PRIVATE distance_warnings)

add_library(distance_core STATIC)
target_link_libraries(distance_core PUBLIC distance_objects)

add_library(distance SHARED)
add_library(distance::distance ALIAS distance)
target_link_libraries(distance PRIVATE distance_objects)
# Programs that link the library need its header alone.
target_include_directories(distance INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(distance PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
if(WIN32)
  # Hosts load distance.dll by that name, with no "lib" prefix.
  set_target_properties(distance PROPERTIES PREFIX "")
  # The loader's entry point belongs to the DLL alone, not to the core that
  # test programs link.
  target_sources(distance PRIVATE interface/dll_main.cpp)
  target_link_libraries(distance PRIVATE distance_warnings)
  # The C++ runtime, libgcc and winpthreads go into the DLL, so it imports
  # only system DLLs (KERNEL32.dll, msvcrt.dll) that every user's host has.
  # The exports keep their plain names: they are cdecl, so a 32-bit build
  # exports Save, not Save@4, without a .def file.
  target_link_options(distance PRIVATE -static -static-libgcc -static-libstdc++)
else()
  # The nine exports and nothing else, whatever the compiler emits.
  target_link_options(distance PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/interface/exports.map)
  # Every symbol resolved at link time; clang's sanitizer runtime is only
  # supplied by the program that loads the library.
  if(NOT (DISTLINE_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(distance PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(distance PROPERTIES LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/interface/exports.map)
  # libdistance.so.1 (the SONAME) links to libdistance.so.1.0.0; the major
  # version changes only when the nine exports' contract does.
  set_target_properties(distance PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
endif()
