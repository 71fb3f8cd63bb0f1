#include "host/irc/irc_command.h"

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "host/core/charset.h"
#include "host/core/exit_status.h"
#include "host/core/host_setup.h"
#include "host/core/store_folder_lock.h"
#include "host/core/store_rules.h"
#include "host/irc/net/irc_client.h"
#include "host/irc/wire/line_framer.h"
#include "host/irc/wire/message.h"
#include "host/web/web_server.h"

namespace distline::irc {
namespace {

// Options come second, so they win over the file. A value an option
// cannot take is a command line that cannot be read, as it is for play and
// script; the same value in the file is a file that cannot be used.
void ApplyCommandLine(IrcSettings& settings, const IrcCommandLine& line) {
  for (const SettingInfo& info : AllSettings()) {
    const std::string key(info.key);
    if (line.switchedOn.at(key)) ApplySetting(settings, key, "yes");
    if (line.switchedOff.at(key)) ApplySetting(settings, key, "no");
    const auto& values = line.values.at(key);
    if (values.empty()) continue;
    if (info.isList) {
      ApplyListSetting(settings, key, values);
    } else {
      ApplySetting(settings, key, values.back());
    }
  }
}

IrcSettings GatherSettings(const IrcCommandLine& line,
                           const std::vector<ConfigEntry>& settingsFile) {
  IrcSettings settings;
  ApplyConfigEntries(settings, settingsFile);
  try {
    ApplyCommandLine(settings, line);
  } catch (const SettingsError& error) {
    throw CommandLineError("--" + std::string(error.what()));
  }
  // The values the command line gave, checked on their own: a channel or
  // nick it cannot use is its fault, as for play.
  IrcSettings givenAlone;
  ApplyCommandLine(givenAlone, line);
  try {
    CheckValues(givenAlone);
  } catch (const SettingsError& error) {
    throw CommandLineError(error.what());
  }
  CheckSettings(settings);
  return settings;
}

std::optional<SaslCredentials> SaslOf(const IrcSettings& settings) {
  if (settings.saslUser.empty()) return std::nullopt;
  return SaslCredentials{settings.saslUser, ReadSecret(settings.saslPassword, "SASL password")};
}

// A server password that cannot go out as one PASS line would be left out
// of the registration; better to say so before connecting.
void CheckPassLine(const std::string& password) {
  const std::string line = FormatCommand("PASS", {password});
  const std::string why = WhyNotFramed(line);
  if (!why.empty()) {
    throw SettingsError("the server password (" + std::to_string(password.size()) +
                        " bytes) cannot go out as a PASS line: " + why);
  }
}

Identity MakeIdentity(const IrcSettings& settings) {
  Identity identity{settings.nick, settings.alternateNicks, settings.user, settings.realName,
                    std::nullopt, SaslOf(settings)};
  if (settings.serverPassword.Given()) {
    identity.serverPassword = ReadSecret(settings.serverPassword, "server password");
    CheckPassLine(*identity.serverPassword);
  }
  if (identity.sasl && identity.sasl->password.find('\0') != std::string::npos) {
    throw SettingsError("the SASL password holds a NUL byte, which SASL PLAIN cannot carry");
  }
  return identity;
}

// A channel the library or the network cannot spell would fail on every
// message; better to say so before connecting.
void CheckChannelsSpellable(const IrcSettings& settings, const WireCodec& codec) {
  for (const std::string& channel : settings.channels) {
    try {
      Utf8ToCp932(channel);
      codec.Encode(channel);
    } catch (const EncodingError& error) {
      throw SettingsError("the channel " + channel + " cannot be used: " + error.what());
    }
  }
}

// The bot runs for weeks, and every map it keeps passes through buffers as
// large as the store file (70 KB in a thousand channels), which the C
// library would otherwise carve out of its heap between the channels'
// small lasting tables: freed, they stay resident as holes. Buffers from
// 32 KiB up get pages of their own, given back when freed. Measured in a
// thousand channels with full histories: 14-15 MiB resident instead of
// 25-30 MiB, varying with the order the server's lines came in.
void KeepLargeBuffersOutOfTheHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 * 1024);
#endif
}

// The web page, when the settings ask for it: its board of every channel's
// game and its server, on the program's loop.
struct WebPage {
  WebPage(asio::io_context& io, const IrcSettings& settings, const Log& log)
      : board(settings.webHide),
        server(io, PageSettings(settings), board,
               web::WebLog{[&log](const std::string& text) { log.Info(text); },
                           [&log](const std::string& text) { log.Error(text); }}) {}

  static web::WebSettings PageSettings(const IrcSettings& settings) {
    web::WebSettings web = settings.web;
    web.hidden = settings.webHide;
    web.language = settings.language;
    web.channelLanguages = settings.channelLanguages;
    return web;
  }

  web::TableBoard board;
  web::WebServer server;
};

// SIGINT or SIGTERM: the web page stops and the bot leaves, sending what
// still waits within leave-timeout; the same signal again: it leaves at once.
class LeaveOnSignal {
 public:
  LeaveOnSignal(asio::io_context& io, IrcClient& client, WebPage* page, const Log& log)
      : signals_(io, SIGINT, SIGTERM), client_(client), page_(page), log_(log) {
    Wait();
  }
  void Cancel() { signals_.cancel(); }

 private:
  void Wait() {
    signals_.async_wait([this](const asio::error_code& error, int signal) {
      if (error) return;
      Leave(signal);
      Wait();
    });
  }
  void Leave(int signal) {
    if (leaving_) {
      log_.Warning("signal " + std::to_string(signal) + " again: leaving at once");
      client_.LeaveAtOnce();
      return;
    }
    leaving_ = true;
    log_.Info("signal " + std::to_string(signal) + ": leaving");
    if (page_ != nullptr) page_->server.Stop();
    client_.Leave();
  }

  asio::signal_set signals_;
  IrcClient& client_;
  WebPage* page_;
  const Log& log_;
  bool leaving_ = false;
};

// The process around the bot: one event loop, the store folder's lock and
// the history file for as long as the bot runs, the web page, the signals.
int Serve(const IrcSettings& settings, const Identity& identity, const Host& host,
          const WireCodec& codec, const Log& log) {
  asio::io_context io;
  std::optional<WebPage> page;
  if (settings.WebOn()) page.emplace(io, settings, log);
  IrcClient client(io, settings, identity, host.roundTrip(), codec, log,
                   page ? &page->board : nullptr);
  // Before the bot connects: the library and the bot's own files find
  // the store by the name given here; the current folder stays as it is.
  log.Info("the store is " + host.NameStoreFolder());
  const std::filesystem::path store = StoreFolderInUse();
  const StoreFolderLock storeLock(store.string());
  if (const auto problem = client.history().UseFile(store, std::time(nullptr))) {
    log.Warning(*problem);
  }
  client.UseContactFile(store);
  LeaveOnSignal signals(io, client, page ? &*page : nullptr, log);
  if (page) page->server.Start();
  int exitCode = 0;
  client.Start([&](int code) {
    exitCode = code;
    signals.Cancel();
    if (page) page->server.Stop();
  });
  io.run();
  client.Finish();
  return exitCode;
}

}  // namespace

int RunIrcBot(const IrcSettings& settings, const std::vector<ConfigEntry>& settingsFile) {
  const Log log(std::cerr, settings.verbose ? LogLevel::Wire : LogLevel::Info);
  KeepLargeBuffersOutOfTheHeap();
  try {
    const Identity identity = MakeIdentity(settings);
    const WireCodec codec(settings.encoding);
    CheckChannelsSpellable(settings, codec);
    const Host host({settings.library, settings.store, settingsFile});
    return Serve(settings, identity, host, codec, log);
  } catch (const std::exception& error) {
    log.Error(error.what());
    return kExitUnusable;
  }
}

int RunIrcCommand(const IrcCommandLine& line) {
  const std::vector<ConfigEntry> settingsFile = ReadSettingsFile(line.configFile);
  return RunIrcBot(GatherSettings(line, settingsFile), settingsFile);
}

}  // namespace distline::irc
