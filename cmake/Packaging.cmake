# `cpack -G DEB` in a build configured with -DCMAKE_INSTALL_PREFIX=/usr
# makes three Debian packages from the install components:
#   libdistance1     runtime      the shared library
#   libdistance-dev  development  header, libdistance.so, distance.pc, CMake package
#   distline         host         the program, its manual pages, docs, the
#                                 service unit and the example settings
# Their dependencies on other packages come from dpkg-shlibdeps; distline
# loads the library at run time, so its dependency on libdistance1 is
# declared here. `cpack -G ZIP` in a Windows build makes the zip of
# distance.dll, distance.h and README.txt.

set(CPACK_PACKAGE_NAME distline)
set(CPACK_PACKAGE_VENDOR "distline")
set(CPACK_PACKAGE_CONTACT "distline maintainers <distline@localhost>" CACHE STRING
  "The maintainer named in the packages")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME distance-${PROJECT_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development host)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Each package depends on the exact version of the packages of its
# component dependencies.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libdistance${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "distance library: battle maps of distances for channel games\n\
The library keeps a one-dimensional battle map for tabletop fights, as\n\
text such as A-5m-[B/C]-2m-D, behind nine C functions that take a command\n\
and write a reply line. It keeps each channel's line in distance.ini.")
# libdistance1's shlibs file tells dpkg-shlibdeps which version programs
# linked to it need.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libdistance-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "distance library: development files\n\
The header distance.h, the link libdistance.so, the pkg-config file\n\
distance.pc and the CMake package (find_package(distance) giving the\n\
target distance::distance).")

set(CPACK_DEBIAN_HOST_PACKAGE_NAME distline)
set(CPACK_DEBIAN_HOST_PACKAGE_SECTION games)
set(CPACK_COMPONENT_HOST_DEPENDS runtime)
set(CPACK_DEBIAN_HOST_DESCRIPTION
  "battle map of distances for channel games, at the console or as an IRC bot\n\
distline plays the battle map of the distance library at the console\n\
(play, script) or as an IRC bot (irc) that keeps the line in the channel\n\
topic. The bot runs as the systemd service distline-irc@NAME.")
# The example settings are the administrator's to change: dpkg keeps
# their changes.
if(TARGET distline)
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/distline/conffiles
    "${DISTLINE_CONFIG_DIR}/example.ini\n")
  set(CPACK_DEBIAN_HOST_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/distline/conffiles)
endif()

# Debian packages install below /usr; a package of another prefix would
# put files where no Debian system looks for them.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackagingChecks.cmake)

include(CPack)
