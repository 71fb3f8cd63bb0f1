// What both console commands set up before they run: the library, the
// trigger table and the store's folder.
#pragma once

#include <string>

#include "host/trigger_table.h"

namespace distline {

// The shipped trigger words, changed by the settings file when one is
// named; throws ConfigError.
TriggerTable LoadTriggers(const std::string& settingsFile);

// Makes `folder` (created when missing) the current directory, where the
// library keeps distance.ini; "" keeps the current one. Returns the path
// of the store file. Throws std::runtime_error when the folder cannot be
// used.
std::string EnterStoreFolder(const std::string& folder);

// `path` made absolute against the current directory, so that it still
// names the same file after EnterStoreFolder; "" stays "".
std::string AbsolutePath(const std::string& path);

}  // namespace distline
