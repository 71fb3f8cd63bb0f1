/*
 * Prepares both console commands: the trigger table from the defaults plus an optional settings
 * file, and the folder holding distance.ini. Paths given relative to the starting directory must
 * pass through AbsolutePath before EnterStoreFolder changes the current directory.
 */
#include "host/console_setup.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace distline {

TriggerTable LoadTriggers(const std::string& settingsFile) {
  TriggerTable triggers = TriggerTable::Defaults();
  if (!settingsFile.empty()) triggers.Apply(ReadConfigFile(settingsFile));
  return triggers;
}

std::string EnterStoreFolder(const std::string& folder) {
  std::error_code error;
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, error);
    // The directory is entered only when creating it set no error; an existing folder is not an
    // error for create_directories.
    if (!error) std::filesystem::current_path(folder, error);
    if (error) {
      throw std::runtime_error("cannot keep the line in " + folder + ": " +
                               error.message());
    }
  }
  // With "" this is distance.ini in the unchanged current directory.
  return (std::filesystem::current_path() / "distance.ini").string();
}

std::string AbsolutePath(const std::string& path) {
  return path.empty() ? path : std::filesystem::absolute(path).string();
}

}  // namespace distline
