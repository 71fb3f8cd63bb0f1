/*
 * Finds the plugin's own shared object with dladdr to work out where libdistance is, and turns the
 * store setting into an absolute, normalized folder below WeeChat's data folder.
 */
#include "host/weechat/plugin_paths.h"

#include <dlfcn.h>

#include <cstdlib>
#include <system_error>

#include "host/core/library_loader.h"

namespace distline::weechat {

namespace {

// The plugin's own file, symbolic links followed: a test or a user may
// link it into WeeChat's plugin folder.
std::filesystem::path PluginFile() {
  Dl_info info{};
  // Any function of this object gives dladdr an address inside it; if the lookup fails, PathFor
  // gets an empty path.
  if (dladdr(reinterpret_cast<void*>(&LibraryPath), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
  // A canonicalization error, such as a dangling link, also gives the empty path.
  return error ? std::filesystem::path() : file;
}

}  // namespace

std::string LibraryPath() {
  return DistanceLibrary::PathFor(PluginFile(), DISTLINE_PLUGIN_TO_LIBDIR);
}

std::filesystem::path StoreFolder(std::string_view setting, const std::filesystem::path& dataDir) {
  std::string text(setting);
  if (text.empty()) return (dataDir / "distline").lexically_normal();
  // Only "~" and "~/..." expand: "~/maps" with HOME=/home/gm becomes "/home/gm/maps", while "~bob"
  // stays relative below dataDir.
  if (text == "~" || text.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    text = std::string(home == nullptr ? "" : home) + text.substr(1);
  }
  const std::filesystem::path path(text);
  return (path.is_absolute() ? path : dataDir / path).lexically_normal();
}

}  // namespace distline::weechat
