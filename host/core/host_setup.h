// The one setup every front end runs before it serves: the settings file
// read, the library loaded, the trigger words built, and last the store's
// folder named to the library (DISTANCE_STORE_DIR), which keeps
// distance.ini there. The host never changes its current directory: a host
// that lives inside another program must leave that program's alone.
#pragma once

#include <filesystem>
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

// Names the store folder `store` (created when missing; the current one
// for "") to the library as an absolute path, resolved once, and returns
// the path of distance.ini there. The current directory stays as it was.
// Call it before threads start: it sets an environment variable. Throws
// std::runtime_error when the folder cannot be used or the store there
// takes no writes (a read-only folder, a distance.ini that is no regular
// file); the folder named before stays named then.
std::string NameStoreFolder(const std::string& store);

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

  // NameStoreFolder(the store option) below.
  std::string NameStoreFolder() const;

 private:
  std::string store_;
  DistanceLibrary library_;
  TriggerTable triggers_;
  CommandRoundTrip roundTrip_;
};

}  // namespace distline
