#include "host/core/host_setup.h"
#include "host/core/store_rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace distline {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test; the current directory and the store folder
// named to the library are restored and the folder removed afterwards.
class HostSetupTest : public testing::Test {
 protected:
  HostSetupTest() {
    std::string pattern = (fs::temp_directory_path() / "distline-setup-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = fs::canonical(pattern);
    if (const char* named = std::getenv(DISTANCE_STORE_DIR_VARIABLE)) namedBefore_ = named;
    unsetenv(DISTANCE_STORE_DIR_VARIABLE);
  }
  ~HostSetupTest() override {
    fs::current_path(startedIn_);
    if (namedBefore_) {
      setenv(DISTANCE_STORE_DIR_VARIABLE, namedBefore_->c_str(), 1);
    } else {
      unsetenv(DISTANCE_STORE_DIR_VARIABLE);
    }
    fs::remove_all(folder_);
  }
  static std::string Named() {
    const char* named = std::getenv(DISTANCE_STORE_DIR_VARIABLE);
    return named ? named : "(not set)";
  }

  fs::path startedIn_ = fs::current_path();
  fs::path folder_;
  std::optional<std::string> namedBefore_;
};

// The store folder is named to the library, created when missing, and
// resolved once to an absolute path: the current directory stays where it
// was, and a later change of it moves neither the store nor the host's own
// files.
TEST_F(HostSetupTest, NamesTheStoreFolderWithoutEnteringIt) {
  fs::current_path(folder_);
  const struct {
    std::string name;
    std::string given;
    fs::path folder;
  } rows[] = {
      {"an absolute folder", (folder_ / "games" / "tuesday").string(), folder_ / "games" / "tuesday"},
      {"a relative folder", "games/friday", folder_ / "games" / "friday"},
      {"a link to a folder", "link", folder_ / "games" / "tuesday"},
      {"none: the current folder", "", folder_},
  };
  fs::create_directory_symlink(folder_ / "games" / "tuesday", folder_ / "link");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    fs::current_path(folder_);
    const Host host({REAL_LIBRARY_PATH, row.given, {}});
    EXPECT_EQ(host.NameStoreFolder(), (row.folder / "distance.ini").string());
    EXPECT_TRUE(fs::is_directory(row.folder));
    EXPECT_EQ(fs::current_path(), folder_);
    EXPECT_EQ(Named(), row.folder.string());
    fs::current_path(fs::temp_directory_path());
    EXPECT_EQ(StoreFolderInUse(), row.folder);
    // The library keeps the line there, wherever the host now stands.
    host.roundTrip().SaveTopic("gm", "#room", "A-5m-B");
    std::ifstream stored(row.folder / "distance.ini", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "[Distance]\r\n#room=A-5m-B\r\n");
    fs::remove(row.folder / "distance.ini");
  }
}

TEST_F(HostSetupTest, SaysWhyAStoreFolderCannotBeUsed) {
  const fs::path file = folder_ / "a-file";
  std::ofstream(file) << "not a folder\n";
  const Host host({REAL_LIBRARY_PATH, file.string(), {}});
  try {
    host.NameStoreFolder();
    ADD_FAILURE() << "named";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()).rfind("cannot keep the line in " + file.string() + ": ", 0),
              0u)
        << error.what();
  }
  EXPECT_EQ(Named(), "(not set)");
}

TEST_F(HostSetupTest, TriggersOfTheSettingsFileApply) {
  const fs::path settings = folder_ / "bot.ini";
  std::ofstream(settings) << "[irc]\nserver = x\n[triggers]\n!go = right\n!del = none\n";
  const Host host({REAL_LIBRARY_PATH, "", ReadSettingsFile(settings.string())});
  const TriggerTable& triggers = host.roundTrip().triggers();
  EXPECT_EQ(triggers.Find("!go"), Action::Right);
  EXPECT_FALSE(triggers.Find("!del"));
  EXPECT_EQ(triggers.Find("!set"), Action::Set);
}

TEST_F(HostSetupTest, NoSettingsFileReadsNothing) {
  EXPECT_TRUE(ReadSettingsFile("").empty());
  EXPECT_THROW(ReadSettingsFile((folder_ / "missing.ini").string()), ConfigError);
}

}  // namespace
}  // namespace distline
