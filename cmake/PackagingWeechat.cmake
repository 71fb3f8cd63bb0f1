# The fourth Debian package, when the WeeChat plugin is built:
#   distline-weechat  weechat  the plugin distline.so and its documentation
# WeeChat refuses a plugin built for another plugin API, and the API
# changes between WeeChat's releases, so the package depends on the
# WeeChat release it was built against, in any Debian revision
# (3.8-1, 3.8-1+deb12u1), and on the library of its own version.

if(NOT TARGET distline_weechat)
  return()
endif()

list(APPEND CPACK_COMPONENTS_ALL weechat)
set(CPACK_DEBIAN_WEECHAT_PACKAGE_NAME distline-weechat)
set(CPACK_DEBIAN_WEECHAT_PACKAGE_SECTION net)
set(CPACK_COMPONENT_WEECHAT_DEPENDS runtime)
set(CPACK_DEBIAN_WEECHAT_PACKAGE_DEPENDS
  "weechat-core (>= ${DISTLINE_WEECHAT_VERSION}), weechat-core (<< ${DISTLINE_WEECHAT_VERSION}+)")
set(CPACK_DEBIAN_WEECHAT_DESCRIPTION
  "battle map of distances for channel games, as a WeeChat plugin\n\
The plugin keeps the battle map of the distance library in the topic of\n\
the channels a game master names, from the game master's own WeeChat:\n\
/plugin load distline, /distline on, and the players' commands are\n\
answered as the distline IRC bot answers them, without a bot.")

if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  install(FILES ${PROJECT_BINARY_DIR}/packaging/debian/changelog.Debian.gz
    packaging/debian/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_WEECHAT_PACKAGE_NAME}
    COMPONENT weechat)
endif()
