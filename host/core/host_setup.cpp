#include "host/core/host_setup.h"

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

std::string Host::EnterStoreFolder() const {
  std::error_code error;
  if (!store_.empty()) {
    std::filesystem::create_directories(store_, error);
    if (!error) std::filesystem::current_path(store_, error);
    if (error) {
      throw std::runtime_error("cannot keep the line in " + store_ + ": " + error.message());
    }
  }
  const std::filesystem::path folder = std::filesystem::current_path();
  // A store that takes no writes would turn every accepted move into one
  // that is lost on the next command; better to say so before play starts.
  if (const std::string problem = StoreWriteProblem(); !problem.empty()) {
    throw std::runtime_error("cannot keep the line in " + folder.string() + ": " + problem);
  }
  return (folder / kStoreFileName).string();
}

}  // namespace distline
