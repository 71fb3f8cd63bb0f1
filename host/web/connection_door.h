// How the RESTinio server tells the table of connections
// (connection_table.h) of each connection: the door every accepted
// connection passes, which sees its socket, and the listener that hears
// each connection start and end. Included only by web_server.cpp, the one
// source file that includes RESTinio.
#pragma once

#include <restinio/all.hpp>

#include <functional>
#include <memory>

#include "host/web/connection_table.h"

namespace distline::web {

// The door every accepted connection passes: the table of connections
// admits it (within its address's share) and learns its socket.
struct ConnectionDoor {
  ConnectionTable* table = nullptr;
  // Asked only of doors that see the address alone; this one sees the
  // socket (below), so it is never called.
  restinio::ip_blocker::inspection_result_t inspect(
      const restinio::ip_blocker::incoming_info_t&) noexcept {
    return restinio::ip_blocker::allow();
  }
};

}  // namespace distline::web

// The acceptor hands its door the endpoint alone; this door needs the
// socket too, to shut it down when the server stops.
template <>
struct restinio::impl::acceptor_details::ip_blocker_holder_t<distline::web::ConnectionDoor> {
  std::shared_ptr<distline::web::ConnectionDoor> m_ip_blocker;

  template <typename Settings>
  explicit ip_blocker_holder_t(const Settings& settings) : m_ip_blocker{settings.ip_blocker()} {}

  template <typename Socket>
  restinio::ip_blocker::inspection_result_t inspect_incoming(Socket& socket) const noexcept {
    try {
      auto& lowest = socket.lowest_layer();
      const auto peer = lowest.remote_endpoint();
      return m_ip_blocker->table->Admit(peer.address().to_string(), peer.port(),
                                        lowest.native_handle())
                 ? restinio::ip_blocker::allow()
                 : restinio::ip_blocker::deny();
    } catch (...) {
      return restinio::ip_blocker::deny();
    }
  }
};

namespace distline::web {

// Tells the table of every connection that starts and ends, and the
// server of every one that ends, so that a viewer that left is forgotten
// at once.
struct ConnectionStates {
  ConnectionTable* table;
  std::function<void(restinio::connection_id_t)> closed;
  void state_changed(const restinio::connection_state::notice_t& notice) {
    const auto cause = notice.cause();
    const auto peer = notice.remote_endpoint();
    if (restinio::get_if<restinio::connection_state::accepted_t>(&cause)) {
      table->Started(notice.connection_id(), peer.address().to_string(), peer.port());
    } else if (restinio::get_if<restinio::connection_state::closed_t>(&cause)) {
      table->Closed(notice.connection_id(), peer.address().to_string(), peer.port());
      if (closed) closed(notice.connection_id());
    }
  }
};

}  // namespace distline::web
