// The one setup every front end runs before it serves: the settings file
// read, the library loaded, the trigger words built, and last the store's
// folder made the current directory, where the library keeps distance.ini.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/command_round_trip.h"
#include "host/core/config_file.h"
#include "host/core/library_loader.h"
#include "host/core/trigger_table.h"

namespace distline {

// The help of the options every front end takes, worded once.
inline constexpr std::string_view kLibraryOptionHelp = "the distance library to load";
inline constexpr std::string_view kStoreOptionHelp =
    "keep distance.ini in this folder (default: the current one)";

struct SetupOptions {
  std::string library;                // "" for DistanceLibrary::DefaultPath()
  std::string store;                  // "" keeps the current folder
  std::vector<ConfigEntry> settings;  // the settings file; its [triggers] apply
};

// The lines of a settings file; none for "". Throws ConfigError.
std::vector<ConfigEntry> ReadSettingsFile(const std::string& path);

// The loaded library and trigger table, and the round trip over them.
// Neither copied nor moved: the round trip refers to both.
class Host {
 public:
  // Loads the library and builds the trigger table; throws LibraryError or
  // ConfigError.
  explicit Host(const SetupOptions& options);
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  const CommandRoundTrip& roundTrip() const { return roundTrip_; }

  // Makes the store folder (created when missing) the current directory
  // and returns the path of distance.ini there. Called last, once every
  // relative path the user gave has been used. Throws std::runtime_error
  // when the folder cannot be used or the store there takes no writes (a
  // read-only folder, a distance.ini that is no regular file).
  std::string EnterStoreFolder() const;

 private:
  std::string store_;
  DistanceLibrary library_;
  TriggerTable triggers_;
  CommandRoundTrip roundTrip_;
};

}  // namespace distline
