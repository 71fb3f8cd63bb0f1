/*
 * Checks how StoreFolder resolves the store setting against the data folder: empty gives a
 * distline subfolder, relative paths are joined and normalized, absolute ones are kept, and only
 * "~" or "~/" expands HOME, fixed here to /home/gm.
 */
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

}  // namespace
}  // namespace distline::weechat
