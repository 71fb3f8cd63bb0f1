# The WeeChat plugin in an installation (component "weechat", the
# distline-weechat package): distline.so in LIBDIR/weechat/plugins, where
# Debian's WeeChat loads the plugins of its packages, beside LIBDIR's
# libdistance.so.1 (the plugin looks for it two folders up first).

install(TARGETS distline_weechat
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/weechat/plugins COMPONENT weechat)
install(FILES ${PROJECT_SOURCE_DIR}/docs/weechat.md
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/distline-weechat COMPONENT weechat)
