#include "host/core/host_setup.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "host/core/store_rules.h"

namespace distline {
namespace {

// The library the user named, made absolute against the folder the program
// was started in, or the default one beside the program.
std::string LibraryPath(const std::string& given) {
  if (given.empty()) return DistanceLibrary::DefaultPath();
  return std::filesystem::absolute(given).string();
}

TriggerTable MakeTriggers(const std::vector<ConfigEntry>& settings) {
  TriggerTable triggers = TriggerTable::Defaults();
  triggers.Apply(settings);
  return triggers;
}

}  // namespace

std::vector<ConfigEntry> ReadSettingsFile(const std::string& path) {
  if (path.empty()) return {};
  return ReadConfigFile(path);
}

Host::Host(const SetupOptions& options)
    : store_(options.store),
      library_(LibraryPath(options.library)),
      triggers_(MakeTriggers(options.settings)),
      roundTrip_(library_, triggers_) {}

std::string Host::NameStoreFolder() const { return distline::NameStoreFolder(store_); }

std::string NameStoreFolder(const std::string& store) {
  std::error_code error;
  std::filesystem::path folder;
  if (store.empty()) {
    folder = std::filesystem::current_path(error);
  } else {
    std::filesystem::create_directories(store, error);
    // Resolved once, links and all, as entering it would have: the folder
    // stays the same whatever later becomes of the name or of the current
    // directory.
    if (!error) folder = std::filesystem::canonical(store, error);
  }
  if (error) {
    throw std::runtime_error("cannot keep the line in " + (store.empty() ? "the current folder" : store) + ": " + error.message());
  }
  // A store that takes no writes would turn every accepted move into one
  // that is lost on the next command; better to say so before play starts.
  if (const std::string problem = StoreWriteProblem(folder); !problem.empty()) {
    throw std::runtime_error("cannot keep the line in " + folder.string() + ": " + problem);
  }
  if (::setenv(DISTANCE_STORE_DIR_VARIABLE, folder.c_str(), 1) != 0) {
    throw std::runtime_error("cannot name the store folder " + folder.string() + ": " +
                             std::strerror(errno));
  }
  return (folder / kStoreFileName).string();
}

}  // namespace distline
