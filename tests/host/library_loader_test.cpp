/*
 * Tests loading the distance library: the message when a library lacks exports, the message when a
 * file cannot be loaded, how PathFor picks a library path relative to a module, calls to the real
 * exports, and the mapping from commands to export names. Each test builds its own
 * DistanceLibrary, and the path test builds a temporary folder tree and removes it at the end.
 */
#include "host/core/library_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace distline {
namespace {

// A partial library must fail with one message that names every missing export in this order, not
// only the first one found.
TEST(LibraryLoader, NamesEveryMissingExport) {
  try {
    DistanceLibrary library(PARTIAL_LIBRARY_PATH);
    ADD_FAILURE() << "loaded";
  } catch (const LibraryError& error) {
    EXPECT_EQ(std::string(error.what()),
              std::string("the distance library ") + PARTIAL_LIBRARY_PATH +
                  " lacks the exports Move, Add, Delete, Dist, Range, Melee, Release");
  }
}

TEST(LibraryLoader, AModuleFindsTheLibraryBesideItOrInItsInstallation) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("distline-path-for-" + std::to_string(getpid()));
  const fs::path plugins = root / "lib" / "weechat" / "plugins";
  fs::create_directories(plugins);
  // Asking PathFor with an empty module path gives the library's bare file name, which the later
  // checks compare against.
  const std::string name = fs::path(DistanceLibrary::PathFor({}, "..")).filename().string();
  // No library file exists under root yet, so PathFor falls back to the bare name.
  EXPECT_EQ(DistanceLibrary::PathFor(plugins / "distline.so", "../.."), name);
  std::ofstream(root / "lib" / name) << "";
  // A copy in the installation's lib folder, two levels above plugins, is found next.
  EXPECT_EQ(DistanceLibrary::PathFor(plugins / "distline.so", "../.."),
            (root / "lib" / name).string());
  std::ofstream(plugins / name) << "";
  // A copy beside the module wins over the one in the installation.
  EXPECT_EQ(DistanceLibrary::PathFor(plugins / "distline.so", "../.."), (plugins / name).string());
  fs::remove_all(root);
}

TEST(LibraryLoader, SaysWhyAFileCannotBeLoaded) {
  try {
    DistanceLibrary library("/nonexistent/libdistance.so");
    ADD_FAILURE() << "loaded";
  } catch (const LibraryError& error) {
    // The rfind at position 0 checks only the prefix, because the reason after the colon comes
    // from the loader and varies.
    EXPECT_EQ(std::string(error.what()).rfind(
                  "cannot load the distance library /nonexistent/libdistance.so: ", 0),
              0u)
        << error.what();
  }
}

TEST(LibraryLoader, CallsTheRealExportsByName) {
  const DistanceLibrary library(REAL_LIBRARY_PATH);
  // The zero gap between A and B comes back joined as "A/B".
  EXPECT_EQ(library.Call(CommandExport::Set, "gm #room x,A-0m-B-3m-C"),
            "TOPIC #room A/B-3m-C");
  // The text is copied before the call, so a constant is fine.
  const std::string text = "gm #room x,A-5m-B";
  EXPECT_EQ(library.Call(CommandExport::Set, text), "TOPIC #room A-5m-B");
  // The caller's string is unchanged after the call.
  EXPECT_EQ(text, "gm #room x,A-5m-B");
}

TEST(LibraryLoader, ExportNamesAreTheSymbols) {
  EXPECT_EQ(ExportName(CommandExport::Set), "Set");
  EXPECT_EQ(ExportName(CommandExport::Delete), "Delete");
  EXPECT_EQ(ExportName(CommandExport::Release), "Release");
}

}  // namespace
}  // namespace distline
