#include "host/weechat/plugin_paths.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace distline::weechat {

namespace {

// The folder of the plugin's own file, symbolic links followed: a test or
// a user may link it into WeeChat's plugin folder.
std::filesystem::path PluginFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryPath), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path() : file.parent_path();
}

}  // namespace

std::string LibraryPath() {
  const std::filesystem::path folder = PluginFolder();
  if (!folder.empty()) {
    for (const std::filesystem::path& candidate :
         {folder / DISTLINE_LIBRARY_FILE,
          folder / DISTLINE_PLUGIN_TO_LIBDIR / DISTLINE_LIBRARY_FILE}) {
      if (access(candidate.c_str(), F_OK) == 0) return candidate.lexically_normal().string();
    }
  }
  return DISTLINE_LIBRARY_FILE;
}

std::filesystem::path StoreFolder(std::string_view setting, const std::filesystem::path& dataDir) {
  std::string text(setting);
  if (text.empty()) return (dataDir / "distline").lexically_normal();
  if (text == "~" || text.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    text = std::string(home == nullptr ? "" : home) + text.substr(1);
  }
  const std::filesystem::path path(text);
  return (path.is_absolute() ? path : dataDir / path).lexically_normal();
}

void UseStoreFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder)) {
    throw std::runtime_error("cannot keep the map in " + folder.string() + ": " +
                             (error ? error.message() : "it is no folder"));
  }
  if (setenv(kStoreFolderVariable, folder.c_str(), 1) != 0) {
    throw std::runtime_error("cannot name the store folder to the library");
  }
}

}  // namespace distline::weechat
