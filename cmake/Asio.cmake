# One Asio configuration for every target that includes Asio.
#
# Asio is a header library whose configuration macros change the types and
# inline functions it defines; two configurations in one program break the
# one-definition rule. Every target that includes <asio.hpp> (the IRC bot,
# the web front end, their tests) links distline_asio and nothing else for
# Asio, and RESTinio's own target asks for the same macros:
#
#   ASIO_STANDALONE               Asio without Boost
#   ASIO_HAS_STD_CHRONO           std::chrono clocks for the timers
#   ASIO_DISABLE_STD_STRING_VIEW  RESTinio's choice; it builds on its own
#                                 string_view type
#   ASIO_HAS_CO_AWAIT=1           Asio 1.22 looks for clang's coroutines
#                                 under their pre-C++20 name and would hide
#                                 its awaitables from clang 14; every C++20
#                                 compiler has co_await
#
# ASIO_NO_DEPRECATED is not set: RESTinio uses names Asio deprecates.

find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
find_package(Threads REQUIRED)

add_library(distline_asio INTERFACE)
target_include_directories(distline_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(distline_asio INTERFACE
  ASIO_STANDALONE ASIO_HAS_STD_CHRONO ASIO_DISABLE_STD_STRING_VIEW ASIO_HAS_CO_AWAIT=1)
target_link_libraries(distline_asio INTERFACE Threads::Threads)
