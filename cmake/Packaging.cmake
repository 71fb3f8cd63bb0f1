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
set(CPACK_PACKAGE_CONTACT "distline maintainers <maintainers@distline.invalid>" CACHE STRING
  "The maintainer named in the packages and their changelog")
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
set(DISTLINE_DEBIAN_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${DISTLINE_DEBIAN_RELEASE})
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
# A tool for games rather than a game (those live in /usr/games).
set(CPACK_DEBIAN_HOST_PACKAGE_SECTION misc)
set(CPACK_COMPONENT_HOST_DEPENDS runtime)
# The web page's PNG draws its labels with a font that has both Latin and
# Japanese letters; without it the PNG answers with the font to install.
set(CPACK_DEBIAN_HOST_PACKAGE_RECOMMENDS fonts-ipafont-gothic)
set(CPACK_DEBIAN_HOST_DESCRIPTION
  "battle map of distances for channel games, at the console or as an IRC bot\n\
distline plays the battle map of the distance library at the console\n\
(play, script) or as an IRC bot (irc) that keeps the line in the channel\n\
topic. The bot runs as the systemd service distline-irc@NAME.")
# The example settings are the administrator's to change: dpkg keeps
# their changes. The maintainer scripts look after the bot's template unit:
# systemd reads it again on install, instances restart after an upgrade,
# stop on removal, and lose their enable links on purge.
if(TARGET distline)
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/distline/conffiles
    "${DISTLINE_CONFIG_DIR}/example.ini\n")
  set(CPACK_DEBIAN_HOST_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/distline/conffiles)
  # cpack names each control file after its file.
  foreach(script IN ITEMS postinst prerm postrm)
    configure_file(packaging/debian/distline.${script}
      ${PROJECT_BINARY_DIR}/packaging/distline/${script} COPYONLY)
    list(APPEND CPACK_DEBIAN_HOST_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/distline/${script})
  endforeach()
endif()
# Scripts with mode 0755 and control files with 0644, as dpkg expects.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The library's ldconfig run comes from dpkg's trigger. Its symbols file
# lists the nine exports of interface/exports.map, each there since the
# first version, so programs built against it depend on the version they
# need.
file(STRINGS ${PROJECT_SOURCE_DIR}/interface/exports.map export_lines REGEX "^ +[A-Za-z]+;$")
set(symbols "libdistance.so.${PROJECT_VERSION_MAJOR} ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} #MINVER#\n* Build-Depends-Package: ${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME}\n")
foreach(line IN LISTS export_lines)
  string(STRIP "${line}" line)
  string(REPLACE ";" "" name "${line}")
  string(APPEND symbols " ${name}@Base 1.0.0\n")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/packaging/${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}/symbols "${symbols}")
configure_file(packaging/debian/libdistance.triggers
  ${PROJECT_BINARY_DIR}/packaging/${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}/triggers COPYONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  ${PROJECT_BINARY_DIR}/packaging/${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}/triggers
  ${PROJECT_BINARY_DIR}/packaging/${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}/symbols)

# What every Debian package carries in its documentation folder: the
# copyright file and the Debian changelog, compressed. Installed only for
# the /usr prefix that the packages need.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(debian_dir ${PROJECT_BINARY_DIR}/packaging/debian)
  configure_file(packaging/debian/changelog.in ${debian_dir}/changelog.Debian @ONLY)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  add_custom_command(OUTPUT ${debian_dir}/changelog.Debian.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${debian_dir}/changelog.Debian > ${debian_dir}/changelog.Debian.gz
    DEPENDS ${debian_dir}/changelog.Debian
    VERBATIM)
  add_custom_target(distline_debian_changelog ALL DEPENDS ${debian_dir}/changelog.Debian.gz)
  foreach(component_package IN ITEMS
      "runtime;${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}"
      "development;${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME}"
      "host;${CPACK_DEBIAN_HOST_PACKAGE_NAME}")
    list(GET component_package 0 component)
    list(GET component_package 1 package)
    if(component STREQUAL "host" AND NOT TARGET distline)
      continue()
    endif()
    install(FILES ${debian_dir}/changelog.Debian.gz packaging/debian/copyright
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  endforeach()
  install(FILES packaging/debian/libdistance.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME} COMPONENT runtime)
endif()

include(${PROJECT_SOURCE_DIR}/cmake/PackagingWeechat.cmake)

# Debian packages install below /usr; a package of another prefix would
# put files where no Debian system looks for them.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackagingChecks.cmake)

include(CPack)
