#include "host/weechat/plugin_paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace distline::weechat {
namespace {

TEST(PluginPaths, TheStoreFolderIsAlwaysAbsolute) {
  ASSERT_EQ(setenv("HOME", "/home/gm", 1), 0);
  struct Row {
    std::string setting;
    std::string folder;
  };
  const std::vector<Row> rows = {
      {"", "/data/weechat/distline"},
      {"maps", "/data/weechat/maps"},
      {"maps/../other/", "/data/weechat/other/"},
      {"/srv/maps", "/srv/maps"},
      {"~", "/home/gm"},
      {"~/maps", "/home/gm/maps"},
      {"~gm/maps", "/data/weechat/~gm/maps"},  // no other user's home
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting);
    EXPECT_EQ(StoreFolder(row.setting, "/data/weechat").string(), row.folder);
  }
}

TEST(PluginPaths, UsingTheStoreFolderMakesItAndNamesItToTheLibrary) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("distline-plugin-paths-" + std::to_string(getpid())) / "store";
  UseStoreFolder(folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_STREQ(std::getenv(kStoreFolderVariable), folder.c_str());
  std::filesystem::remove_all(folder.parent_path());
  // A file where the folder should be.
  const auto file = std::filesystem::temp_directory_path() /
                    ("distline-plugin-paths-file-" + std::to_string(getpid()));
  std::FILE* made = std::fopen(file.c_str(), "w");
  ASSERT_NE(made, nullptr);
  std::fclose(made);
  EXPECT_THROW(UseStoreFolder(file), std::runtime_error);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace distline::weechat
