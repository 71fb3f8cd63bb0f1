// The bot's life on one network: connect, register, serve, and when the
// connection is lost, connect again after a growing wait; when its owner
// tells it to leave, send what still waits (topics first, within
// leave-timeout), then say QUIT and leave. What belongs to the whole
// process (the event loop, signals, the store folder's lock, the web page)
// is its owner's (irc_command.cpp). Lines that start a conversation (PONG, PING,
// registration, JOIN) go out at once; what the bot says in channels
// goes through the flood queue. Both queues are bounded: while the lines
// that go out at once pile up (a server that does not read), the bot stops
// reading too, and the read timeout ends the connection.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/irc/wire/backoff.h"
#include "host/irc/bot/channel_bot.h"
#include "host/irc/net/connection.h"
#include "host/irc/wire/flood_queue.h"
#include "host/irc/net/history_writer.h"
#include "host/irc/net/irc_session.h"
#include "host/irc/settings/irc_settings.h"
#include "host/irc/wire/keepalive.h"
#include "host/irc/wire/log.h"
#include "host/irc/bot/web_feed.h"
#include "host/web/table_board.h"

namespace distline::irc {

// Lines that go out at once and wait for the server to take them: at this
// many the bot stops reading (so no PING flood can fill its memory with
// PONGs).
inline constexpr std::size_t kUrgentBacklog = 32;

class IrcClient {
 public:
  using Clock = std::chrono::steady_clock;

  // Everything the client is given must outlive it. `board`, when given,
  // is the web page's board, fed with the topics the bot accepts and, by
  // the client's web feed, the channels' modes.
  IrcClient(asio::io_context& io, const IrcSettings& settings, const Identity& identity,
            const CommandRoundTrip& roundTrip, const WireCodec& codec, const Log& log,
            web::TableBoard* board);

  // The channels' history, for its owner to name its file before Start.
  TableHistory& history() { return bot_.ownCommands().history(); }
  // Where the bot keeps its last contact with each channel across restarts
  // (the store folder), also named before Start.
  void UseContactFile(const std::filesystem::path& folder) { bot_.UseContactFile(folder); }

  // Connects and serves on the loop until told to leave or until the
  // server refuses the bot in a way that retrying cannot fix; then runs
  // `ended` on the loop with the exit status (0, or 1 when refused).
  void Start(std::function<void(int exitCode)> ended);
  // Sends what still waits, says QUIT and does not connect again; a
  // command read until then is answered that the bot is stopping.
  void Leave();
  // Closes the connection at once (a second signal).
  void LeaveAtOnce();
  // After the loop: writes the history when it changed since the last
  // write, and the last contact with each channel.
  void Finish() {
    historyWriter_.Finish();
    bot_.KeepContact();
  }

 private:
  asio::awaitable<void> ConnectAgainAndAgain();
  // One connection from connecting to its end; returns how long it was
  // registered.
  asio::awaitable<std::chrono::steady_clock::duration> ServeOneConnection();
  asio::awaitable<void> OpenWithDeadline(Connection& connection);
  asio::awaitable<void> ReadLines(Connection& connection, IrcSession& session,
                                  Keepalive& keepalive);
  asio::awaitable<void> WriteLines(Connection& connection);
  // The keepalive, and the time-out of registration.
  asio::awaitable<void> WatchDeadlines(Keepalive& keepalive, const IrcSession& session);
  // Returns once fewer than kUrgentBacklog lines wait to go out at once.
  asio::awaitable<void> WaitForRoomToSend();
  [[noreturn]] void GiveUpOnSilence() const;

  // Runs one of a connection's three loops; when it ends, however it ends,
  // it ends the connection, so the other two end as well.
  asio::awaitable<void> EndingTheConnection(Connection& connection, asio::awaitable<void> loop);
  void EndConnection(Connection& connection);

  void FeedWebPage(web::TableBoard& board);
  void SendWhatWaits();
  void AskForLastLines();
  void OnLeavingPong();
  void SayQuit();
  void SendNow(std::string line);
  // A line the bot queued (or, when the queue was full, dropped).
  void Queued(bool accepted);
  // Runs `action` after `wait` unless the connection ends first.
  void RunLater(std::chrono::milliseconds wait, std::function<void()> action);
  void Forget();

  const IrcSettings& settings_;
  const Identity& identity_;
  const Log& log_;

  asio::io_context& io_;
  std::optional<asio::ssl::context> tls_;
  asio::steady_timer wake_;   // wakes the writer for new lines
  asio::steady_timer watch_;  // the next look at the silence and registration
  asio::steady_timer drained_;  // wakes the reader when the writer made room
  asio::steady_timer retry_;  // the wait before reconnecting
  asio::steady_timer quitDeadline_;

  FloodQueue flood_;  // before the bot, which queues into it
  ChannelBot bot_;
  HistoryWriter historyWriter_{io_, bot_.ownCommands().history(), log_};
  std::optional<WebFeed> webFeed_;  // when there is a web page
  std::deque<std::string> urgent_;
  std::vector<std::shared_ptr<asio::steady_timer>> later_;  // at most one per channel
  std::mt19937 randomEngine_;
  Backoff backoff_;
  RepeatedWarning droppedLines_;
  RepeatedWarning droppedChatter_;  // answers and help that gave way to moves

  Connection* connection_ = nullptr;  // while one is open or opening
  Clock::time_point connectedAt_;
  bool connectionOver_ = false;  // one of its loops has ended
  std::exception_ptr firstFailure_;  // what ended the connection, if a loop failed
  bool serving_ = false;  // registered or registering, the loops running
  bool stopping_ = false;
  bool leaving_ = false;   // sending what waits before QUIT
  bool lastLinesAsked_ = false;  // the PING before QUIT is out, its PONG not read
  bool quitSaid_ = false;
  int exitCode_ = 0;
};

}  // namespace distline::irc
