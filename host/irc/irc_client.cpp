/*
 * Runs the bot's IRC connections on one asio event loop. Run starts ConnectAgainAndAgain, which
 * serves one connection at a time and waits the backoff's next delay between them. Each connection
 * runs three coroutines at once: one reads lines into the session, one writes lines, and one
 * watches for silence. The first of them to finish or throw ends all three. Lines reach the writer
 * through urgent_ and flood_, and the writer sleeps on wake_, which SendNow, SendPaced and
 * EndConnection cancel to wake it. connection_ and serving_ are set only while a connection is
 * served, so that Stop knows whether to send QUIT or just close.
 */
#include "host/irc/irc_client.h"

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/redirect_error.hpp>

#include <array>
#include <cstdio>

#include "host/irc/line_framer.h"
#include "host/irc/message.h"

namespace distline::irc {
namespace {

using Clock = std::chrono::steady_clock;

// How long connecting (with the TLS handshake) may take.
constexpr auto kConnectTimeout = std::chrono::seconds(30);
// How long the server has to close the connection after our QUIT.
constexpr auto kQuitGrace = std::chrono::seconds(3);
// A connection that stayed up this long after the welcome counts as
// working: the next failure waits the shortest time again. A server that
// throws the bot out right after each welcome still sees the waits grow.
constexpr auto kWorkedLongEnough = std::chrono::seconds(60);

std::string InSeconds(std::chrono::milliseconds wait) {
  char text[32];
  // Milliseconds shown as seconds with one decimal: 2500 becomes "2.5 s".
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(wait.count()) / 1000.0);
  return text;
}

bool IsOrdinaryClose(const std::system_error& error) {
  // These are the codes that the peer closing, a TLS stream cut short, or our own Close cancelling
  // a pending operation produce; they are logged as a closed connection, not a failure.
  return error.code() == asio::error::eof || error.code() == asio::error::connection_reset ||
         error.code() == asio::ssl::error::stream_truncated ||
         error.code() == asio::error::operation_aborted;
}

}  // namespace

IrcClient::IrcClient(const IrcSettings& settings, const Identity& identity,
                     const CommandRoundTrip& roundTrip, const WireCodec& codec,
                     const Log& log)
    : settings_(settings),
      identity_(identity),
      log_(log),
      signals_(io_, SIGINT, SIGTERM),
      wake_(io_),
      watch_(io_),
      retry_(io_),
      quitDeadline_(io_),
      bot_(settings.channels, settings.language, roundTrip, codec, log,
           [this](std::string line) { SendPaced(std::move(line)); }),
      flood_(settings.flood, [] { return Clock::now(); }),
      randomEngine_(std::random_device{}()),
      backoff_(settings.reconnect, [this] {
        return std::uniform_real_distribution<double>(0.0, 1.0)(randomEngine_);
      }) {
  // The TLS context is built once and reused for every reconnect.
  if (settings.tls) tls_.emplace(MakeTlsContext(settings.tlsVerify, settings.tlsCaFile));
}

int IrcClient::Run() {
  WaitForSignal();
  asio::co_spawn(io_, ConnectAgainAndAgain(), [this](std::exception_ptr failure) {
    // Cancelling the signal wait and the quit deadline leaves io_ with no pending work, so run
    // returns. An exception that escaped the loop is logged and makes the exit code 1.
    signals_.cancel();
    quitDeadline_.cancel();
    if (!failure) return;
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      log_.Error(error.what());
      exitCode_ = 1;
    }
  });
  io_.run();
  return exitCode_;
}

void IrcClient::WaitForSignal() {
  signals_.async_wait([this](const asio::error_code& error, int signal) {
    if (error) return;
    Stop(signal);
    // Waits again so that a second signal is seen.
    WaitForSignal();
  });
}

void IrcClient::Stop(int signal) {
  // Ends a wait between connections at once; the loop then sees stopping_.
  retry_.cancel();
  if (stopping_) {
    log_.Warning("signal " + std::to_string(signal) + " again: leaving at once");
    if (connection_ != nullptr) connection_->Close();
    return;
  }
  stopping_ = true;
  log_.Info("signal " + std::to_string(signal) + ": leaving");
  if (connection_ == nullptr) return;
  // serving_ is still false while connecting, so closing makes Open fail instead of sending QUIT.
  if (!serving_) {
    connection_->Close();
    return;
  }
  // QUIT goes out as urgent, ahead of the paced lines. If the server has not closed within
  // kQuitGrace, the deadline closes the connection itself.
  SendNow(IrcSession::QuitLine("distline stops"));
  quitDeadline_.expires_after(kQuitGrace);
  quitDeadline_.async_wait([this](const asio::error_code& error) {
    if (!error && connection_ != nullptr) connection_->Close();
  });
}

void IrcClient::SendNow(std::string line) {
  urgent_.push_back(std::move(line));
  // Cancelling wake_ wakes the writer; redirect_error turns the cancellation into a code, so
  // nothing throws.
  wake_.cancel();
}

void IrcClient::SendPaced(std::string line) {
  if (!flood_.Push(std::move(line))) {
    log_.Warning("too many lines wait to be sent; one was dropped");
    return;
  }
  // A dropped line does not wake the writer.
  wake_.cancel();
}

asio::awaitable<void> IrcClient::EndingTheConnection(Connection& connection,
                                                    asio::awaitable<void> loop) {
  try {
    co_await std::move(loop);
  } catch (...) {
    // Also runs on a throw, so the other two coroutines, blocked in a read or on a timer, end as
    // well.
    EndConnection(connection);
    throw;
  }
  EndConnection(connection);
}

void IrcClient::EndConnection(Connection& connection) {
  // Set before the timers are cancelled, so woken loops see it and return.
  connectionOver_ = true;
  connection.Close();
  wake_.cancel();
  watch_.cancel();
}

void IrcClient::Forget() {
  // Queued lines belong to the lost connection and must not go out on the next one.
  bot_.Disconnected();
  flood_.Clear();
  urgent_.clear();
}

asio::awaitable<void> IrcClient::ConnectAgainAndAgain() {
  while (!stopping_) {
    const Clock::duration served = co_await ServeOneConnection();
    if (stopping_) break;
    // Served time counts from registration; 60 s or more resets the backoff to its shortest wait.
    if (served >= kWorkedLongEnough) backoff_.Reset();
    const auto wait = backoff_.Next();
    log_.Info("connecting again in " + InSeconds(wait));
    retry_.expires_after(wait);
    asio::error_code cancelled;
    // A cancellation by Stop ends the wait without throwing; the while condition then ends the
    // loop.
    co_await retry_.async_wait(asio::redirect_error(asio::use_awaitable, cancelled));
  }
}

asio::awaitable<Clock::duration> IrcClient::ServeOneConnection() {
  Connection connection(io_.get_executor());
  // Points to a local; it is cleared before the frame ends, and Stop uses it only while it is set.
  connection_ = &connection;
  Keepalive keepalive(settings_.keepalive, Clock::now());
  // The session's own replies go out as urgent, skipping the pacing.
  IrcSession session(identity_, bot_, log_, [this](std::string line) { SendNow(std::move(line)); });
  try {
    log_.Info("connecting to " + settings_.server + " port " + std::to_string(settings_.Port()) +
              (settings_.tls ? " with TLS" : ""));
    co_await OpenWithDeadline(connection);
    log_.Info("connected");
    // A successful connect counts as word from the server for the silence check.
    keepalive.Heard(Clock::now());
    serving_ = true;
    session.Start();
    using namespace asio::experimental::awaitable_operators;
    // Reset before the coroutines start, because the previous connection left it true.
    connectionOver_ = false;
    co_await (EndingTheConnection(connection, ReadLines(connection, session, keepalive)) ||
              EndingTheConnection(connection, WriteLines(connection)) ||
              EndingTheConnection(connection, WatchSilence(keepalive)));
    log_.Info("the connection is closed");
  } catch (const std::system_error& error) {
    if (stopping_ || IsOrdinaryClose(error)) {
      log_.Info("the connection is closed");
    } else {
      log_.Warning(std::string("the connection failed: ") + error.what());
    }
  } catch (const std::exception& error) {
    log_.Warning(std::string("the connection failed: ") + error.what());
  }
  // The session's verdict is checked even after an exception; Stop ends the retry loop with exit
  // code 1.
  if (session.End() == SessionEnd::Stop) {
    log_.Error(session.EndReason() + "; giving up");
    stopping_ = true;
    exitCode_ = 1;
  } else if (session.End() == SessionEnd::Retry) {
    log_.Warning(session.EndReason());
  }
  serving_ = false;
  connection_ = nullptr;
  Forget();
  // Zero when the bot never registered, so such connections never reset the backoff.
  co_return session.Registered() ? Clock::now() - session.RegisteredAt() : Clock::duration{};
}

asio::awaitable<void> IrcClient::OpenWithDeadline(Connection& connection) {
  asio::steady_timer deadline(io_);
  deadline.expires_after(kConnectTimeout);
  deadline.async_wait([&connection](const asio::error_code& error) {
    // Closing makes the pending Open fail, which ServeOneConnection catches.
    if (!error) connection.Close();
  });
  const ServerAddress address{settings_.server, settings_.Port(), settings_.tls,
                              settings_.tlsVerify};
  co_await connection.Open(address, tls_ ? &*tls_ : nullptr);
  deadline.cancel();
}

asio::awaitable<void> IrcClient::ReadLines(Connection& connection, IrcSession& session,
                                           Keepalive& keepalive) {
  LineFramer framer;
  std::array<char, 4096> buffer;
  for (;;) {
    // ReadSome throws when the connection closes or fails; the framer keeps a partial line until
    // the next read completes it.
    const std::size_t got = co_await connection.ReadSome(asio::buffer(buffer));
    keepalive.Heard(Clock::now());
    framer.Append(std::string_view(buffer.data(), got));
    while (const auto line = framer.NextLine()) {
      log_.WireLine("<<", *line);
      const auto message = ParseMessage(*line);
      // Lines that cannot be parsed are skipped.
      if (!message) continue;
      try {
        session.Receive(*message);
      } catch (const std::exception& error) {
        // One message the bot could not handle must not cost the connection.
        log_.Error("while handling \"" + MaskSecrets(*line) + "\": " + error.what());
      }
      // Once the session decides the connection ends, returning ends this branch and, through
      // EndingTheConnection, the other two.
      if (session.End() != SessionEnd::None) co_return;
    }
  }
}

asio::awaitable<void> IrcClient::WriteLines(Connection& connection) {
  for (;;) {
    for (;;) {
      std::optional<std::string> line;
      // Urgent lines such as QUIT and keepalive pings go first and spend no token.
      if (!urgent_.empty()) {
        line = std::move(urgent_.front());
        urgent_.pop_front();
      } else {
        line = flood_.PopReady();
      }
      // With no urgent line, and either an empty queue or no token, the writer goes to sleep.
      if (!line) break;
      log_.WireLine(">>", *line);
      const auto framed = FrameLine(*line);
      // A line that cannot be framed is logged with secrets masked, cut to 80 characters, and
      // skipped.
      if (!framed) {
        log_.Warning("not sent, too long for one line: " + MaskSecrets(*line).substr(0, 80));
        continue;
      }
      co_await connection.Write(*framed);
    }
    const auto next = flood_.NextReadyTime();
    // With an empty queue the timer waits until something cancels it.
    wake_.expires_at(next ? *next : asio::steady_timer::time_point::max());
    asio::error_code woken;
    co_await wake_.async_wait(asio::redirect_error(asio::use_awaitable, woken));
    // Only EndConnection sets this; other wakes mean there are new lines to send.
    if (connectionOver_) co_return;
  }
}

asio::awaitable<void> IrcClient::WatchSilence(Keepalive& keepalive) {
  for (;;) {
    watch_.expires_at(keepalive.NextCheck());
    asio::error_code cancelled;
    co_await watch_.async_wait(asio::redirect_error(asio::use_awaitable, cancelled));
    if (connectionOver_) co_return;
    switch (keepalive.Check(Clock::now())) {
      case KeepaliveAction::SendPing:
        SendNow(IrcSession::KeepalivePing());
        break;
      case KeepaliveAction::GiveUp:
        // runtime_error is not a system_error, so ServeOneConnection logs this as a failed
        // connection.
        throw std::runtime_error("no word from the server for " +
                                 std::to_string(settings_.keepalive.readTimeout.count()) + " s");
      case KeepaliveAction::None:
        break;
    }
  }
}

}  // namespace distline::irc
