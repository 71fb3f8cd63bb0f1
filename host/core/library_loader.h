// Loads the distance library at run time, the way any foreign host does:
// dlopen of the shared object and its nine exports resolved by name, so
// that every run goes through the real C interface.
#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "distance.h"
#include "host/core/distance_calls.h"

namespace distline {

// Thrown when the library cannot be loaded or lacks exports; what() names
// the file and every missing symbol.
class LibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One loaded copy of the library. Moving is not needed by any host, so the
// object is neither copied nor moved; it unloads the library when it dies.
//
// Example:
//   DistanceLibrary library(DistanceLibrary::DefaultPath());
//   library.Call(CommandExport::Set, "gm #room x,A-0m-B")  -> "TOPIC #room A/B"
//   library.Save("gm #room A/B-5m-C");
class DistanceLibrary final : public DistanceCalls {
 public:
  // Loads the shared object at `path` and resolves all nine exports;
  // throws LibraryError when it cannot be loaded or any export is missing.
  explicit DistanceLibrary(const std::string& path);
  ~DistanceLibrary();
  DistanceLibrary(const DistanceLibrary&) = delete;
  DistanceLibrary& operator=(const DistanceLibrary&) = delete;

  // The library (by its SONAME, libdistance.so.1) beside the running
  // executable, where the build puts both; else in the library folder of
  // the installation the executable belongs to (its path relative to the
  // bin folder is built in, so a staged or moved installation loads its own
  // copy); else the bare name, for the dynamic loader's search.
  static std::string DefaultPath();

  // The same search for any loaded file of ours: the library beside
  // `module` (the file's own path, links followed), else `moduleToLibdir`
  // from its folder ("../.." for a plugin in LIBDIR/weechat/plugins), else
  // the bare name. A plugin finds its own installation's library this way.
  static std::string PathFor(const std::filesystem::path& module,
                             std::string_view moduleToLibdir);

  // Calls the export with a writable copy of `commandText` ("nick channel
  // argument-word", in CP932) and a reply buffer of DISTANCE_REPLY_SIZE
  // bytes; returns the reply line up to its NUL.
  std::string Call(CommandExport command, std::string_view commandText) const override;

  // Calls Save with a writable copy of `commandText` ("setter channel topic").
  void Save(std::string_view commandText) const override;

 private:
  void* handle_ = nullptr;
  DistanceSaveFunction save_ = nullptr;
  std::array<DistanceCommandFunction, kCommandExportCount> commands_{};
};

}  // namespace distline
