// The plugin while it is loaded: the store folder it holds, the library,
// the map keeper, the channels it plays in and the hooks that feed it.
// WeeChat calls into it from one thread only, through the callbacks that
// plugin_entry.cpp registers.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/command_round_trip.h"
#include "host/core/language.h"
#include "host/core/library_loader.h"
#include "host/core/store_folder_lock.h"
#include "host/core/trigger_table.h"
#include "host/weechat/channel_list.h"
#include "host/weechat/irc_line.h"
#include "host/weechat/map_keeper.h"
#include "host/weechat/plugin_settings.h"
#include "host/weechat/weechat_client.h"

struct t_gui_buffer;

namespace distline::weechat {

class Plugin {
 public:
  // Takes the store folder, loads the library and reads the settings;
  // throws std::exception with the reason when the plugin cannot play.
  Plugin();
  // Writes what the history still owes to its file.
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // An IRC line `raw` received on `server` (irc_in2_*), or sent by the
  // user (irc_out1_*, `own`).
  void Received(std::string_view server, const std::string& raw, bool own);
  // An IRC line `raw` left WeeChat's queue for `server` (irc_out_*).
  void Departed(std::string_view server, const std::string& raw);
  // The connection to `server` is gone.
  void Disconnected(std::string_view server);
  // The channels setting changed.
  void ReadChannels();
  // The store setting changed: the store moves to the folder it names, with
  // the history and the lock; when that folder cannot be used, the store
  // stays where it is and the core buffer says why.
  void ReadStore();
  // Once a second: the history is written when it changed, off the
  // commands' path, and TOPICs that never came back are given up.
  void Tick();

  // /distline ARGUMENTS typed in `buffer`.
  void RunCommand(t_gui_buffer* buffer, std::string_view arguments);

 private:
  const PlayedChannel* Played(std::string_view server, std::string_view channel) const;
  void OnMessage(std::string_view server, const IrcLine& line, bool own);
  void OnTopic(std::string_view server, const IrcLine& line);
  void OnMembership(std::string_view server, const IrcLine& line);
  void NoteSetter(std::string_view server, std::string_view channel, std::string_view nick);

  // /distline's parts (distline_command.cpp).
  void Say(t_gui_buffer* buffer, std::string_view text) const;
  void TurnOn(t_gui_buffer* buffer, std::string_view target);
  void TurnOff(t_gui_buffer* buffer, std::string_view target);
  void ShowStatus(t_gui_buffer* buffer) const;
  void ShowMap(t_gui_buffer* buffer, std::string_view channel);
  void ShowHelp(t_gui_buffer* buffer) const;
  // "SERVER.#channel" from the argument, or from the buffer it was typed in.
  std::optional<PlayedChannel> Target(t_gui_buffer* buffer, std::string_view argument) const;
  void StartPlaying(const PlayedChannel& channel);
  // Takes the lock of `folder` and names it to the library; throws with the
  // reason, leaving the store in use as it was.
  void TakeStore(const std::filesystem::path& folder);
  // A keeper for the store in use, its history read.
  void StartKeeper();

  std::filesystem::path store_;
  std::unique_ptr<StoreFolderLock> lock_;
  std::string libraryPath_;
  std::unique_ptr<DistanceLibrary> library_;
  TriggerTable triggers_;
  std::unique_ptr<CommandRoundTrip> roundTrip_;
  WeechatClient client_;
  std::unique_ptr<MapKeeper> keeper_;
  std::vector<PlayedChannel> channels_;
  // Who last set each channel's topic ("server.#channel" folded), for the
  // warning that another client already keeps the map there.
  std::map<std::string, std::string, std::less<>> setters_;
};

// How many channels' topic setters are remembered at most.
inline constexpr std::size_t kMaxRememberedSetters = 1000;

}  // namespace distline::weechat
