// The one source file that includes RESTinio (its headers are slow to
// compile): everything else of the web front end is plain C++.
#include "host/web/web_server.h"

#include <restinio/all.hpp>
#include <restinio/tls.hpp>

#include <map>
#include <optional>
#include <string_view>

#include "host/web/connection_door.h"
#include "host/web/map_json.h"
#include "host/web/map_png.h"
#include "host/web/map_svg.h"
#include "host/web/page_language.h"
#include "host/web/pages.h"
#include "host/web/request_rate.h"
#include "host/web/routes.h"
#include "host/web/turn_view.h"

namespace distline::web {
namespace {

using namespace std::chrono_literals;

// A connection may wait this long for its next request, and an answer
// this long to be taken by the viewer; longer, and it is closed.
constexpr auto kIdleTime = 30s;
constexpr auto kWriteTime = 10s;
// A comment on every live stream this often finds viewers that are gone.
// A live stream is a request whose answer never ends: between two writes
// it may stay quiet for longer than a heartbeat, never much longer.
constexpr auto kHeartbeat = 15s;
constexpr auto kQuietStream = 2 * kHeartbeat;
// Events a live viewer may leave unwritten (its connection does not take
// them) before it is dropped. An event is built once and shared by every
// viewer's connection, so a stuck viewer holds little of its own.
constexpr std::size_t kUnwrittenPerViewer = 4;
// Connections for pages beside the live viewers.
constexpr std::size_t kPageConnections = 64;
// Requests a connection may send before their answers (pipelined); more
// wait in the connection until answers leave.
constexpr std::size_t kPipelined = 8;

constexpr std::string_view kSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

restinio::incoming_http_msg_limits_t RequestLimits() {
  return restinio::incoming_http_msg_limits_t{}
      .max_url_size(2048)
      .max_field_name_size(256)
      .max_field_value_size(4096)
      .max_field_count(64)
      .max_body_size(0);
}

template <typename Socket>
struct ServerTraits
    : restinio::traits_t<restinio::asio_timer_manager_t, restinio::null_logger_t,
                         restinio::details::autodetect_request_handler_type,
                         restinio::noop_strand_t, Socket> {
  // The table of connections bounds them at the door (connection_table.h):
  // RESTinio's own limiter loses a place for every connection refused
  // there, and would soon accept nothing at all.
  static constexpr bool use_connection_count_limiter = false;
  using connection_state_listener_t = ConnectionStates;
  using ip_blocker_t = ConnectionDoor;
};

using Response = restinio::response_builder_t<restinio::chunked_output_t>;

// One live viewer of a channel.
struct Viewer {
  std::string channel;  // folded
  std::shared_ptr<Response> response;
  std::size_t unwritten = 0;  // events handed to the connection, not yet written
};

using Event = std::shared_ptr<std::string>;

// What a channel's live stream sends after a change.
Event MapEvent(const TableSnapshot& channel, Language language) {
  std::string event = "event: map\n";
  std::string_view part;
  const std::string html = ChannelLivePart(channel, language);
  part = html;
  // One "data:" line per line of the part; the browser joins them again.
  while (!part.empty()) {
    const auto end = std::min(part.find('\n'), part.size());
    event += "data: " + std::string(part.substr(0, end)) + "\n";
    part.remove_prefix(std::min(end + 1, part.size()));
  }
  return std::make_shared<std::string>(event + "\n");
}

}  // namespace

class WebServer::Impl {
 public:
  virtual ~Impl() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
};

namespace {

template <typename Socket>
class Server final : public WebServer::Impl {
 public:
  using Traits = ServerTraits<Socket>;

  Server(asio::io_context& io, const WebSettings& settings, TableBoard& board, WebLog log,
         std::shared_ptr<asio::ssl::context> tls)
      : io_(io), settings_(settings), board_(board), log_(std::move(log)), tls_(std::move(tls)),
        heartbeat_(io), connections_(settings.viewers + kPageConnections, settings.perAddress) {}

  void Start() override {
    board_.Listen([this](const TableSnapshot& channel) { Changed(channel); });
    auto serverSettings = MakeSettings();
    server_.emplace(restinio::external_io_context(io_), std::move(serverSettings));
    const std::string where = ShowAddress(settings_.listen);
    server_->open_async(
        [this, where] {
          log_.info(std::string("the web page is at ") + (tls_ ? "https://" : "http://") + where +
                    "/");
        },
        [this, where](std::exception_ptr failure) {
          try {
            std::rethrow_exception(failure);
          } catch (const std::exception& error) {
            log_.error("the web page cannot listen on " + where + ": " + error.what());
          }
        });
    if (const auto problem = FontProblem()) log_.error("the map's PNG has no text: " + *problem);
    Beat();
  }

  void Stop() override {
    stopping_ = true;
    board_.Listen(nullptr);
    heartbeat_.cancel();
    for (auto& [id, viewer] : viewers_) viewer.response->done();
    viewers_.clear();
    // Browsers keep the page's connections open for the next request and
    // open spare ones ahead of need: each ends now, not when it times out.
    connections_.ShutDownAll();
    if (server_) server_->close_async([] {}, [](std::exception_ptr) {});
  }

 private:
  auto MakeSettings() {
    restinio::server_settings_t<Traits> settings;
    settings.address(settings_.listen.host)
        .port(settings_.listen.port)
        .read_next_http_message_timelimit(kIdleTime)
        .write_http_response_timelimit(kWriteTime)
        .handle_request_timeout(kQuietStream)
        .max_pipelined_requests(kPipelined)
        .buffer_size(4096)
        .incoming_http_msg_limits(RequestLimits())
        .ip_blocker(std::make_shared<ConnectionDoor>(ConnectionDoor{&connections_}))
        .connection_state_listener(std::make_shared<ConnectionStates>(ConnectionStates{
            &connections_,
            [this](restinio::connection_id_t id) {
              // Heard inside the connection's own work: forget it after.
              asio::post(io_, [this, id] { viewers_.erase(id); });
            }}))
        .request_handler([this](const restinio::request_handle_t& request) {
          // Answered from the loop, never inside the reading of the
          // request: a connection with several requests in one write
          // then reads on only as its answers leave, and answers all.
          asio::post(io_, [this, request] {
            if (stopping_) return;
            try {
              Handle(request);
            } catch (const std::exception& error) {
              log_.error(std::string("the web page could not answer a request: ") + error.what());
            }
          });
          return restinio::request_accepted();
        });
    if constexpr (std::is_same_v<Socket, restinio::tls_socket_t>) settings.tls_context(tls_);
    return settings;
  }

  template <typename Builder>
  Builder& Secure(Builder& builder, std::string_view type) {
    builder.append_header(restinio::http_field::content_type, std::string(type))
        .append_header("Content-Security-Policy", std::string(kSecurityPolicy))
        .append_header("X-Content-Type-Options", "nosniff")
        .append_header("Referrer-Policy", "no-referrer")
        .append_header("X-Frame-Options", "DENY");
    return builder;
  }

  restinio::request_handling_status_t Reply(const restinio::request_handle_t& request,
                                            restinio::http_status_line_t status,
                                            std::string_view type, std::string body,
                                            std::string_view cache = "no-store",
                                            bool byLanguage = false) {
    auto response = request->create_response(status);
    Secure(response, type).append_header(restinio::http_field::cache_control, std::string(cache));
    if (byLanguage) response.append_header(restinio::http_field::vary, "Accept-Language");
    if (request->header().method() != restinio::http_method_head()) {
      response.set_body(std::move(body));
    }
    return response.done();
  }

  restinio::request_handling_status_t Handle(const restinio::request_handle_t& request) {
    if (!rate_.Allow(request->remote_endpoint().address().to_string(),
                     std::chrono::steady_clock::now())) {
      return Reply(request, restinio::status_too_many_requests(), "text/plain; charset=utf-8",
                   "too many requests\n");
    }
    const auto method = request->header().method();
    if (method != restinio::http_method_get() && method != restinio::http_method_head()) {
      auto response = request->create_response(restinio::status_method_not_allowed());
      response.append_header(restinio::http_field::allow, "GET, HEAD");
      return response.done();
    }
    const Route route = ReadRoute(request->header().path());
    const TableSnapshot* channel =
        route.channel.empty() ? nullptr : board_.Visible(route.channel);
    // A channel's addresses speak its language; the others the reader's.
    const Language language =
        channel != nullptr ? ChannelLanguage(settings_, channel->name)
                           : PreferredLanguage(request->header().get_field_or(
                                 restinio::http_field::accept_language, ""));
    constexpr auto kHtml = "text/html; charset=utf-8";
    switch (route.kind) {
      case Route::Kind::Index:
        return Reply(request, restinio::status_ok(), kHtml,
                     IndexPage(board_.VisibleWithMap(), language), "no-store", true);
      case Route::Kind::Style:
        return Reply(request, restinio::status_ok(), "text/css; charset=utf-8",
                     std::string(kStyleSheet), "max-age=300");
      case Route::Kind::Script:
        return Reply(request, restinio::status_ok(), "text/javascript; charset=utf-8",
                     std::string(kLiveScript), "max-age=300");
      case Route::Kind::Unknown:
        break;
      default:
        if (channel == nullptr) break;
        return Picture(request, route.kind, *channel, language);
    }
    return Reply(request, restinio::status_not_found(), kHtml, NotFoundPage(language), "no-store",
                 true);
  }

  // A channel's page, one of its pictures, or its live stream.
  restinio::request_handling_status_t Picture(const restinio::request_handle_t& request,
                                              Route::Kind kind, const TableSnapshot& channel,
                                              Language language) {
    const std::string title = MapTitle(channel.name, language);
    switch (kind) {
      case Route::Kind::Page:
        return Reply(request, restinio::status_ok(), "text/html; charset=utf-8",
                     ChannelPage(channel, language));
      case Route::Kind::Svg:
        return Reply(request, restinio::status_ok(), "image/svg+xml; charset=utf-8",
                     MapSvgFile(channel.line, title, language, ActingLabel(channel)));
      case Route::Kind::Png:
        if (auto png = MapPng(channel.line, language, ActingLabel(channel)); !png.empty()) {
          return Reply(request, restinio::status_ok(), "image/png", std::move(png));
        }
        return Reply(request, restinio::status_internal_server_error(),
                     "text/plain; charset=utf-8", "the picture could not be made\n");
      case Route::Kind::Json:
        return Reply(request, restinio::status_ok(), "application/json", MapJson(channel));
      default:
        if (request->header().method() == restinio::http_method_head()) {
          // What a live stream would answer, without taking a viewer's place.
          return Reply(request, restinio::status_ok(), "text/event-stream; charset=utf-8", "");
        }
        return Watch(request, channel, language);
    }
  }

  restinio::request_handling_status_t Watch(const restinio::request_handle_t& request,
                                            const TableSnapshot& channel, Language language) {
    if (viewers_.size() >= settings_.viewers) {
      return Reply(request, restinio::status_service_unavailable(), "text/plain; charset=utf-8",
                   "too many viewers; the page still shows the map when reloaded\n");
    }
    auto response = std::make_shared<Response>(request->template create_response<restinio::chunked_output_t>());
    Secure(*response, "text/event-stream; charset=utf-8")
        .append_header(restinio::http_field::cache_control, "no-store");
    const auto id = request->connection_id();
    viewers_[id] = Viewer{channel.key, response, 0};
    Send(id, viewers_[id], std::make_shared<std::string>("retry: 2000\n\n"));
    if (viewers_.contains(id)) Send(id, viewers_[id], MapEvent(channel, language));
    return restinio::request_accepted();
  }

  // Hands `event` to a viewer's connection, or drops a viewer whose
  // connection has not taken the events before.
  void Send(restinio::connection_id_t id, Viewer& viewer, const Event& event) {
    if (viewer.unwritten >= kUnwrittenPerViewer) {
      Drop(id);
      return;
    }
    ++viewer.unwritten;
    viewer.response->append_chunk(restinio::writable_item_t(event));
    viewer.response->flush([this, id](const asio::error_code& error) {
      const auto found = viewers_.find(id);
      if (found == viewers_.end()) return;
      if (error) {
        viewers_.erase(found);
        return;
      }
      --found->second.unwritten;
    });
  }

  void Drop(restinio::connection_id_t id) {
    const auto found = viewers_.find(id);
    if (found == viewers_.end()) return;
    auto response = found->second.response;
    viewers_.erase(found);
    response->connection_close();
    response->done();
  }

  void Changed(const TableSnapshot& channel) {
    const std::string& key = channel.key;
    std::vector<restinio::connection_id_t> watching;
    for (const auto& [id, viewer] : viewers_) {
      if (viewer.channel == key) watching.push_back(id);
    }
    // Drawn once for all who watch the channel, and not at all for nobody.
    if (watching.empty()) return;
    const Event event = channel.hidden ? std::make_shared<std::string>("event: gone\ndata: \n\n")
                                       : MapEvent(channel, ChannelLanguage(settings_, channel.name));
    for (const auto id : watching) {
      if (const auto found = viewers_.find(id); found != viewers_.end()) Send(id, found->second, event);
      if (channel.hidden) Drop(id);
    }
  }

  void Beat() {
    heartbeat_.expires_after(kHeartbeat);
    heartbeat_.async_wait([this](const asio::error_code& error) {
      if (error) return;
      std::vector<restinio::connection_id_t> ids;
      for (const auto& [id, viewer] : viewers_) ids.push_back(id);
      const auto beat = std::make_shared<std::string>(": still here\n\n");
      for (const auto id : ids) {
        const auto found = viewers_.find(id);
        if (found != viewers_.end()) Send(id, found->second, beat);
      }
      Beat();
    });
  }

  asio::io_context& io_;
  WebSettings settings_;
  TableBoard& board_;
  WebLog log_;
  std::shared_ptr<asio::ssl::context> tls_;
  asio::steady_timer heartbeat_;
  RequestRate rate_;
  ConnectionTable connections_;
  bool stopping_ = false;
  std::optional<restinio::http_server_t<Traits>> server_;
  std::map<restinio::connection_id_t, Viewer> viewers_;
};

std::shared_ptr<asio::ssl::context> TlsContext(const WebSettings& settings) {
  auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
  try {
    context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
    context->use_certificate_chain_file(settings.certificateFile);
    context->use_private_key_file(settings.keyFile, asio::ssl::context::pem);
  } catch (const std::exception& error) {
    throw WebSettingsError("cannot use the web certificate " + settings.certificateFile +
                           " and key " + settings.keyFile + ": " + error.what());
  }
  return context;
}

}  // namespace

WebServer::WebServer(asio::io_context& io, const WebSettings& settings, TableBoard& board,
                     WebLog log) {
  CheckWebSettings(settings);
  if (settings.certificateFile.empty()) {
    impl_ = std::make_unique<Server<restinio::asio_ns::ip::tcp::socket>>(io, settings, board,
                                                                          std::move(log), nullptr);
  } else {
    impl_ = std::make_unique<Server<restinio::tls_socket_t>>(io, settings, board, std::move(log),
                                                             TlsContext(settings));
  }
}

WebServer::~WebServer() = default;

void WebServer::Start() { impl_->Start(); }
void WebServer::Stop() { impl_->Stop(); }

}  // namespace distline::web
