#include "host/irc/net/irc_client.h"

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/redirect_error.hpp>

#include <array>

#include "host/irc/wire/leaving.h"

#include "host/irc/wire/line_framer.h"
#include "host/irc/wire/message.h"
#include "host/web/page_history.h"

namespace distline::irc {
namespace {

using Clock = IrcClient::Clock;

// How long the server has to close the connection after our QUIT.
constexpr auto kQuitGrace = std::chrono::seconds(3);
// The PING before QUIT, told from the keepalive's by its text.
constexpr const char* kLeavingToken = "distline-leaving";
// A connection that stayed up this long after the welcome counts as
// working: the next failure waits the shortest time again. A server that
// throws the bot out right after each welcome still sees the waits grow.
constexpr auto kWorkedLongEnough = std::chrono::seconds(60);

// How often a flood of dropped lines is summed up in the log.
constexpr auto kDroppedLinesReport = std::chrono::seconds(10);

// What to check when connecting did not work out: the stage it got to says
// more than the error of a socket that was closed under it.
std::string OpenFailure(const ServerAddress& address, OpenStage stage, bool timedOut,
                        std::chrono::seconds timeout, const std::string& error) {
  const std::string where = address.host + " port " + std::to_string(address.port);
  const std::string within = " within " + std::to_string(timeout.count()) + " s";
  switch (stage) {
    case OpenStage::Resolving:
      return timedOut ? "no address found for " + address.host + within : error;
    case OpenStage::Connecting:
      return timedOut ? "no answer from " + where + within : error;
    case OpenStage::Handshaking:
      return (timedOut ? "the TLS handshake with " + where + " did not finish" + within
                       : "the TLS handshake with " + where + " failed: " + error) +
             " (is it a plain-text port rather than TLS, 6697 as a rule? is the server's "
             "certificate trusted: tls-ca-file, tls-verify?)";
    case OpenStage::Open:
      break;
  }
  return error;
}

bool IsOrdinaryClose(const std::system_error& error) {
  return error.code() == asio::error::eof || error.code() == asio::error::connection_reset ||
         error.code() == asio::ssl::error::stream_truncated ||
         error.code() == asio::error::operation_aborted;
}

}  // namespace

IrcClient::IrcClient(asio::io_context& io, const IrcSettings& settings,
                     const Identity& identity, const CommandRoundTrip& roundTrip,
                     const WireCodec& codec, const Log& log, web::TableBoard* board)
    : settings_(settings),
      identity_(identity),
      log_(log),
      io_(io),
      wake_(io_),
      watch_(io_),
      drained_(io_),
      retry_(io_),
      quitDeadline_(io_),
      flood_(settings.flood, [] { return Clock::now(); }),
      bot_(settings.channels, settings.language, roundTrip, codec, log, flood_,
           [this](bool accepted) { Queued(accepted); }, [] { return Clock::now(); }),
      randomEngine_(std::random_device{}()),
      backoff_(settings.reconnect, [this] {
        return std::uniform_real_distribution<double>(0.0, 1.0)(randomEngine_);
      }),
      droppedLines_("too many lines wait to be sent; a line was dropped", kDroppedLinesReport),
      droppedChatter_("the flood queue is full; a query answer or help line was dropped to make "
                      "room for a move",
                      kDroppedLinesReport) {
  if (settings.tls) tls_.emplace(MakeTlsContext(settings.tlsVerify, settings.tlsCaFile));
  bot_.RetryJoins({settings.reconnect,
                   [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(randomEngine_); },
                   [this](std::chrono::milliseconds wait, std::function<void()> action) {
                     RunLater(wait, std::move(action));
                   }});
  bot_.SetMembership({settings.rejoinAfter, settings.acceptInvites});
  bot_.SetChannelLanguages(settings.channelLanguages);
  bot_.ownCommands().OnChange([this] { historyWriter_.Changed(); });
  if (board != nullptr) FeedWebPage(*board);
}

void IrcClient::FeedWebPage(web::TableBoard& board) {
  webFeed_.emplace(board, bot_.channels(), [this](std::string line) { SendNow(std::move(line)); });
  bot_.OnTopicShown([&board](const ShownTopic& shown) { board.Show(shown); });
  board.ReadHistoryFrom([this](std::string_view channel) {
    return web::PageHistory(history().book().Find(channel));
  });
}

void IrcClient::Start(std::function<void(int exitCode)> ended) {
  asio::co_spawn(io_, ConnectAgainAndAgain(),
                 [this, ended = std::move(ended)](std::exception_ptr failure) {
                   quitDeadline_.cancel();
                   historyWriter_.Cancel();
                   if (failure) {
                     try {
                       std::rethrow_exception(failure);
                     } catch (const std::exception& error) {
                       log_.Error(error.what());
                       exitCode_ = 1;
                     }
                   }
                   ended(exitCode_);
                 });
}

void IrcClient::Leave() {
  retry_.cancel();
  if (stopping_) return;
  stopping_ = true;
  bot_.Stopping();
  if (connection_ == nullptr) return;
  if (!serving_) {
    connection_->Close();
    return;
  }
  SendWhatWaits();
}

void IrcClient::LeaveAtOnce() {
  stopping_ = true;
  retry_.cancel();
  if (connection_ != nullptr) connection_->Close();
}

// What still waits goes out first, topics before notices, at a pace that
// fits the time the bot has; QUIT follows once the queue is empty and the
// server has relayed everything it had for the bot (AskForLastLines), or
// when the time is up. A command read meanwhile gets an answer (the bot
// says it is stopping), which goes out before QUIT as well.
void IrcClient::SendWhatWaits() {
  if (settings_.leaveTimeout.count() == 0) return SayQuit();
  if (const std::size_t waiting = flood_.Count(); waiting > 0) {
    flood_.PutFirst(LineTag::Kind::Topic);
    flood_.Hurry(LeavingInterval(waiting, settings_.flood.interval, settings_.leaveTimeout));
    log_.Info("sending the " + std::to_string(waiting) + " lines still waiting (" +
              std::to_string(flood_.Count(LineTag::Kind::Topic)) +
              " topics) before leaving, within " + std::to_string(settings_.leaveTimeout.count()) +
              " s");
  }
  leaving_ = true;
  quitDeadline_.expires_after(settings_.leaveTimeout);
  quitDeadline_.async_wait([this](const asio::error_code& error) {
    if (!error) SayQuit();
  });
  wake_.cancel();
}

// The queue is empty as the bot leaves. A player may have typed a command
// that the server relayed after the bot's last read; a PING makes sure: the
// server answers it after everything it relayed before, so once its PONG is
// read, every such command has had its answer queued.
void IrcClient::AskForLastLines() {
  if (lastLinesAsked_ || quitSaid_) return;
  lastLinesAsked_ = true;
  SendNow(std::string("PING :") + kLeavingToken);
}

void IrcClient::OnLeavingPong() {
  lastLinesAsked_ = false;
  if (flood_.Count() == 0) return SayQuit();
  wake_.cancel();  // the answers go out, then the bot asks again
}

void IrcClient::SayQuit() {
  if (quitSaid_ || connection_ == nullptr) return;
  quitSaid_ = true;
  if (const std::size_t left = flood_.Count(); left > 0) {
    log_.Warning(std::to_string(left) + " lines (" + std::to_string(flood_.Count(LineTag::Kind::Topic)) +
                 " topics) were not sent before leaving; the store keeps every map, and the "
                 "next start publishes the newer ones");
    flood_.Clear();
  }
  SendNow(IrcSession::QuitLine("distline stops"));
  quitDeadline_.expires_after(kQuitGrace);
  quitDeadline_.async_wait([this](const asio::error_code& error) {
    if (!error && connection_ != nullptr) connection_->Close();
  });
}

void IrcClient::SendNow(std::string line) {
  urgent_.push_back(std::move(line));
  wake_.cancel();
}

void IrcClient::Queued(bool accepted) {
  for (std::size_t chatter = flood_.TakeDroppedChatter(); chatter > 0; --chatter) {
    droppedChatter_.Report(log_, Clock::now());
  }
  if (!accepted) {
    droppedLines_.Report(log_, Clock::now());
    return;
  }
  wake_.cancel();
}

asio::awaitable<void> IrcClient::EndingTheConnection(Connection& connection,
                                                    asio::awaitable<void> loop) {
  try {
    co_await std::move(loop);
  } catch (...) {
    if (!connectionOver_) firstFailure_ = std::current_exception();
    EndConnection(connection);
    throw;
  }
  EndConnection(connection);
}

void IrcClient::EndConnection(Connection& connection) {
  connectionOver_ = true;
  connection.Close();
  wake_.cancel();
  watch_.cancel();
  drained_.cancel();
}

void IrcClient::RunLater(std::chrono::milliseconds wait, std::function<void()> action) {
  auto timer = std::make_shared<asio::steady_timer>(io_, wait);
  later_.push_back(timer);
  timer->async_wait([this, timer, action = std::move(action)](const asio::error_code& error) {
    std::erase(later_, timer);
    if (!error && serving_) action();
  });
}

void IrcClient::Forget() {
  // What was to run later belonged to the connection that is gone.
  for (const auto& timer : later_) timer->cancel();
  droppedLines_.Flush(log_);
  droppedChatter_.Flush(log_);
  // The web feed hides the channels the bot was invited to before the bot
  // forgets them.
  if (webFeed_) webFeed_->Disconnected();
  bot_.Disconnected();
  flood_.Clear();
  urgent_.clear();
}

asio::awaitable<void> IrcClient::ConnectAgainAndAgain() {
  while (!stopping_) {
    const Clock::duration served = co_await ServeOneConnection();
    if (stopping_) break;
    if (served >= kWorkedLongEnough) backoff_.Reset();
    const auto wait = backoff_.Next();
    log_.Info("connecting again in " + InSeconds(wait));
    retry_.expires_after(wait);
    asio::error_code cancelled;
    co_await retry_.async_wait(asio::redirect_error(asio::use_awaitable, cancelled));
  }
}

asio::awaitable<Clock::duration> IrcClient::ServeOneConnection() {
  Connection connection(io_.get_executor());
  connection_ = &connection;
  Keepalive keepalive(settings_.keepalive, Clock::now());
  IrcSession session(identity_, bot_, log_, [this](std::string line) { SendNow(std::move(line)); });
  try {
    log_.Info("connecting to " + settings_.server + " port " + std::to_string(settings_.Port()) +
              (settings_.tls ? " with TLS" : ""));
    co_await OpenWithDeadline(connection);
    log_.Info("connected");
    connectedAt_ = Clock::now();
    keepalive.Heard(connectedAt_);
    serving_ = true;
    session.Start();
    using namespace asio::experimental::awaitable_operators;
    connectionOver_ = false;
    firstFailure_ = nullptr;
    try {
      co_await (EndingTheConnection(connection, ReadLines(connection, session, keepalive)) ||
                EndingTheConnection(connection, WriteLines(connection)) ||
                EndingTheConnection(connection, WatchDeadlines(keepalive, session)));
    } catch (...) {
      // Every loop failed: the first failure below says why. (When one
      // loop ends well, the others' failures are not passed on at all.)
    }
    if (firstFailure_) std::rethrow_exception(firstFailure_);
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
  co_return session.Registered() ? Clock::now() - session.RegisteredAt() : Clock::duration{};
}

asio::awaitable<void> IrcClient::OpenWithDeadline(Connection& connection) {
  // Shared with the timer's handler, which may run after this frame is gone.
  auto timedOut = std::make_shared<bool>(false);
  asio::steady_timer deadline(io_);
  deadline.expires_after(settings_.connectTimeout);
  deadline.async_wait([&connection, timedOut](const asio::error_code& error) {
    if (error) return;
    *timedOut = true;
    connection.Close();
  });
  const ServerAddress address{settings_.server, settings_.Port(), settings_.tls,
                              settings_.tlsVerify};
  std::string failure;
  try {
    co_await connection.Open(address, tls_ ? &*tls_ : nullptr);
  } catch (const std::system_error& error) {
    if (stopping_ || (!*timedOut && connection.stage() != OpenStage::Handshaking)) throw;
    failure = OpenFailure(address, connection.stage(), *timedOut, settings_.connectTimeout,
                          error.what());
  }
  deadline.cancel();
  if (!failure.empty()) throw std::runtime_error(failure);
}

asio::awaitable<void> IrcClient::ReadLines(Connection& connection, IrcSession& session,
                                           Keepalive& keepalive) {
  LineFramer framer;
  std::array<char, 4096> buffer;
  for (;;) {
    const std::size_t got = co_await connection.ReadSome(asio::buffer(buffer));
    framer.Append(std::string_view(buffer.data(), got));
    while (const auto line = framer.NextLine()) {
      // Only whole lines count as a sign of life: a server that trickles
      // bytes without a line end is as good as silent.
      keepalive.Heard(Clock::now());
      log_.WireLine("<<", *line);
      const auto message = ParseMessage(*line);
      if (!message) continue;
      try {
        session.Receive(*message);
        if (webFeed_) webFeed_->Receive(*message, session.State());
        // :irc.example.net PONG irc.example.net :distline-leaving
        if (leaving_ && message->command == "PONG" &&
            message->Param(message->params.size() - 1) == kLeavingToken) {
          OnLeavingPong();
        }
      } catch (const std::exception& error) {
        // One message the bot could not handle must not cost the connection.
        log_.Error("while handling \"" + MaskSecrets(*line) + "\": " + error.what());
      }
      if (session.End() != SessionEnd::None) co_return;
      co_await WaitForRoomToSend();
      if (connectionOver_) co_return;
    }
  }
}

asio::awaitable<void> IrcClient::WaitForRoomToSend() {
  while (urgent_.size() >= kUrgentBacklog && !connectionOver_) {
    drained_.expires_at(asio::steady_timer::time_point::max());
    asio::error_code woken;
    co_await drained_.async_wait(asio::redirect_error(asio::use_awaitable, woken));
  }
}

asio::awaitable<void> IrcClient::WriteLines(Connection& connection) {
  for (;;) {
    for (;;) {
      std::optional<std::string> line;
      if (!urgent_.empty()) {
        line = std::move(urgent_.front());
        urgent_.pop_front();
      } else {
        line = flood_.PopReady();
      }
      if (!line) break;
      log_.WireLine(">>", *line);
      const auto framed = FrameLine(*line);
      if (!framed) {
        log_.Warning("not sent, " + WhyNotFramed(*line) + ": " + MaskSecrets(*line).substr(0, 80));
        continue;
      }
      co_await connection.Write(*framed);
      drained_.cancel();
    }
    if (leaving_ && flood_.Count() == 0) AskForLastLines();
    if (!urgent_.empty()) continue;  // the PING or QUIT just queued goes now
    const auto next = flood_.NextReadyTime();
    wake_.expires_at(next ? *next : asio::steady_timer::time_point::max());
    asio::error_code woken;
    co_await wake_.async_wait(asio::redirect_error(asio::use_awaitable, woken));
    if (connectionOver_) co_return;
  }
}

asio::awaitable<void> IrcClient::WatchDeadlines(Keepalive& keepalive, const IrcSession& session) {
  const Clock::time_point registerBy = connectedAt_ + settings_.registerTimeout;
  for (;;) {
    const Clock::time_point next = keepalive.NextCheck();
    watch_.expires_at(session.Registered() ? next : std::min(next, registerBy));
    asio::error_code cancelled;
    co_await watch_.async_wait(asio::redirect_error(asio::use_awaitable, cancelled));
    if (connectionOver_) co_return;
    const Clock::time_point now = Clock::now();
    if (!session.Registered() && now >= registerBy) {
      throw std::runtime_error("not registered after " +
                               std::to_string(settings_.registerTimeout.count()) +
                               " s: the server never sent its welcome (001)");
    }
    switch (keepalive.Check(now)) {
      case KeepaliveAction::SendPing:
        SendNow(IrcSession::KeepalivePing());
        break;
      case KeepaliveAction::GiveUp:
        GiveUpOnSilence();
      case KeepaliveAction::None:
        break;
    }
  }
}

void IrcClient::GiveUpOnSilence() const {
  const std::string seconds = std::to_string(settings_.keepalive.readTimeout.count()) + " s";
  if (urgent_.size() >= kUrgentBacklog) {
    throw std::runtime_error("the server reads nothing the bot sends (" +
                             std::to_string(urgent_.size()) +
                             " lines wait), so the bot has read nothing for " + seconds);
  }
  throw std::runtime_error("no complete line from the server for " + seconds);
}

}  // namespace distline::irc
