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

# Manual pages, compressed as Debian installs them. distline(1) is made
# from its template with the bot's settings table and the exit status
# table of docs/host.md (cmake/ManualPage.cmake); distance.ini(5) is
# written by hand.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_dir ${PROJECT_BINARY_DIR}/man)
add_custom_command(OUTPUT ${man_dir}/irc-settings.roff
  COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
  COMMAND distline_settings_manual > ${man_dir}/irc-settings.roff
  DEPENDS distline_settings_manual
  VERBATIM)
add_custom_command(OUTPUT ${man_dir}/distline.1
  COMMAND ${CMAKE_COMMAND}
    -DTEMPLATE=${PROJECT_SOURCE_DIR}/docs/man/distline.1.in
    -DSETTINGS=${man_dir}/irc-settings.roff
    -DHOST_DOC=${PROJECT_SOURCE_DIR}/docs/host.md
    -DOUTPUT=${man_dir}/distline.1
    -P ${PROJECT_SOURCE_DIR}/cmake/ManualPage.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/distline.1.in ${man_dir}/irc-settings.roff
    ${PROJECT_SOURCE_DIR}/docs/host.md ${PROJECT_SOURCE_DIR}/cmake/ManualPage.cmake
  VERBATIM)
set(DISTLINE_MAN_PAGE_SOURCES
  ${man_dir}/distline.1 ${PROJECT_SOURCE_DIR}/docs/man/distance.ini.5)
set(compressed_pages)
foreach(source IN LISTS DISTLINE_MAN_PAGE_SOURCES)
  get_filename_component(page ${source} NAME)
  set(compressed ${man_dir}/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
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
