#include "tests/irc/e2e/fake_irc_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace distline::irc::e2e {
namespace {

using namespace std::chrono_literals;

// The longest single wait: how soon a script notices that the test is over.
constexpr auto kSlice = 50ms;
// The cap on recorded lines: once it is reached, the oldest line is dropped for each new one.
constexpr std::size_t kHeardKept = 10000;

// False on timeout as well as on error, so callers simply loop and check `Over` again.
bool Ready(int socket, short events) {
  pollfd ready{socket, events, 0};
  return poll(&ready, 1, static_cast<int>(kSlice.count())) > 0;
}

}  // namespace

ServerSide::ServerSide(int socket, const std::atomic<bool>& over,
                       std::function<void(const std::string&)> heard)
    : socket_(socket), over_(over), heard_(std::move(heard)) {}

bool ServerSide::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (Over()) return false;
    if (!Ready(socket_, POLLOUT)) continue;
    const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // Transient errors retry; any other error or a zero-byte send sets `closed_`, which makes
    // every later `Over` true.
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (sent <= 0) {
      closed_ = true;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::optional<std::string> ServerSide::ReadLine(std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // Lines already framed are served before reading again, so one recv holding several lines
    // answers several calls, and each returned line is recorded.
    if (auto line = framer_.NextLine()) {
      heard_(*line);
      return line;
    }
    if (Over() || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    if (!Ready(socket_, POLLIN)) continue;
    char buffer[4096];
    const ssize_t got = recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (got <= 0) {
      closed_ = true;
      return std::nullopt;
    }
    framer_.Append(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
}

bool ServerSide::AwaitCommand(std::string_view command, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // At least 1 ms, so a remainder that rounds down to zero still waits briefly; lines that do
    // not match are recorded and skipped.
    const auto line = ReadLine(std::max(left, 1ms));
    if (!line) return false;
    if (line->starts_with(command)) return true;
  }
  return false;
}

void ServerSide::Drain() {
  while (!Over()) ReadLine(1s);
}

bool ServerSide::Pause(std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  while (!Over() && std::chrono::steady_clock::now() < deadline) {
    // Whole slices are slept, so the wait can pass `time` by up to one slice: 120 ms sleeps 50 +
    // 50 + 50 = 150 ms.
    std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(kSlice, time));
  }
  return !Over();
}

FakeIrcServer::FakeIrcServer(Script script) : script_(std::move(script)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  // A small receive buffer (inherited by every accepted connection), so a
  // script that stops reading stops the bot's writes soon.
  const int receiveBuffer = 4096;
  setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port stays zero, so the kernel picks a free one, which getsockname reads back.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the fake server cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // The thread starts only once `port_` is set and the listener works, so `port()` is valid as
  // soon as the constructor returns.
  thread_ = std::thread([this] { Serve(); });
}

FakeIrcServer::~FakeIrcServer() {
  // The serving thread is joined before the listener is closed, so Serve never polls a closed
  // descriptor.
  Stop();
  close(listener_);
}

void FakeIrcServer::Stop() {
  over_ = true;
  if (thread_.joinable()) thread_.join();
}

void FakeIrcServer::Serve() {
  while (!over_) {
    if (!Ready(listener_, POLLIN)) continue;
    const int connection = accept(listener_, nullptr, nullptr);
    // Rejected or failed accepts are skipped and the loop polls again.
    if (connection < 0) continue;
    {
      const std::lock_guard lock(mutex_);
      // The time is stored before the script runs, so a connection the script closes at once still
      // counts.
      connections_.push_back(Clock::now());
    }
    ServerSide side(connection, over_, [this](const std::string& line) {
      const std::lock_guard lock(mutex_);
      if (heard_.size() == kHeardKept) heard_.pop_front();
      heard_.push_back(line);
    });
    // The script runs on the serving thread, so the next connection waits in the listen queue
    // until it returns.
    script_(side);
    close(connection);
  }
}

std::vector<FakeIrcServer::Clock::time_point> FakeIrcServer::Connections() const {
  const std::lock_guard lock(mutex_);
  return connections_;
}

std::vector<std::string> FakeIrcServer::Heard() const {
  const std::lock_guard lock(mutex_);
  return {heard_.begin(), heard_.end()};
}

bool Welcome(ServerSide& side, const std::string& nick) {
  // Lines before USER, such as NICK or CAP, are recorded and passed over.
  if (!side.AwaitCommand("USER", 5s)) return false;
  return side.SendLine(":fake.test 001 " + nick + " :Welcome " + nick + "!~u@127.0.0.1") &&
         side.SendLine(":fake.test 376 " + nick + " :End of MOTD");
}

}  // namespace distline::irc::e2e
