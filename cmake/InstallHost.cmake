# The host program in an installation (component "host", the distline
# package): distline in bin, its manual pages, the documentation, the
# systemd unit of the IRC bot and an example of its settings.

# `distline --version`.
target_compile_definitions(distline PRIVATE DISTLINE_VERSION="${PROJECT_VERSION}")

# Where distline loads the library from when no --lib names one (see
# DistanceLibrary::DefaultPath): the file named by the SONAME, beside the
# program in the build tree, or in the library folder relative to the bin
# folder once installed, so that an installation staged or moved elsewhere
# loads its own copy.
file(RELATIVE_PATH DISTLINE_BIN_TO_LIBDIR
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
target_compile_definitions(distline_host_core PRIVATE
  DISTLINE_LIBRARY_FILE="$<TARGET_SONAME_FILE_NAME:distance>"
  DISTLINE_BIN_TO_LIBDIR="${DISTLINE_BIN_TO_LIBDIR}")

install(TARGETS distline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host)

# Manual pages, compressed as Debian installs them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(DISTLINE_MAN_PAGES distline.1 distance.ini.5)
set(compressed_pages)
foreach(page IN LISTS DISTLINE_MAN_PAGES)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page})
  set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${compressed}
    DEPENDS ${source}
    VERBATIM)
  string(REGEX MATCH "[0-9]$" section ${page})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT host)
  list(APPEND compressed_pages ${compressed})
endforeach()
add_custom_target(distline_man_pages ALL DEPENDS ${compressed_pages})

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT host)
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT host
  PATTERN man EXCLUDE)

# The IRC bot as a service: distline-irc@NAME runs
# `distline irc --config SYSCONFDIR/distline/NAME.ini`. Debian 12 keeps the
# units of its packages in /lib/systemd/system; other prefixes use their
# own lib/systemd/system, which systemd searches for /usr/local too.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(unit_dir_default /lib/systemd/system)
else()
  set(unit_dir_default ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)
endif()
set(DISTLINE_SYSTEMD_UNIT_DIR ${unit_dir_default} CACHE PATH
  "Where the systemd unit distline-irc@.service is installed")
set(DISTLINE_CONFIG_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/distline)
configure_file(packaging/systemd/distline-irc@.service.in
  ${PROJECT_BINARY_DIR}/distline-irc@.service @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/distline-irc@.service
  DESTINATION ${DISTLINE_SYSTEMD_UNIT_DIR} COMPONENT host)
install(FILES packaging/example.ini DESTINATION ${DISTLINE_CONFIG_DIR} COMPONENT host)
