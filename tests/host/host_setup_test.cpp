#include "host/core/host_setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace distline {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test; the current directory is restored and the
// folder removed afterwards.
class HostSetupTest : public testing::Test {
 protected:
  HostSetupTest() {
    std::string pattern = (fs::temp_directory_path() / "distline-setup-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
  }
  ~HostSetupTest() override {
    fs::current_path(startedIn_);
    fs::remove_all(folder_);
  }

  fs::path startedIn_ = fs::current_path();
  fs::path folder_;
};

TEST_F(HostSetupTest, CreatesAMissingStoreFolderAndEntersIt) {
  const fs::path store = folder_ / "games" / "tuesday";
  const Host host({REAL_LIBRARY_PATH, store.string(), {}});
  EXPECT_EQ(host.EnterStoreFolder(), (store / "distance.ini").string());
  EXPECT_TRUE(fs::is_directory(store));
  EXPECT_EQ(fs::current_path(), store);
}

TEST_F(HostSetupTest, NoStoreFolderKeepsTheCurrentOne) {
  fs::current_path(folder_);
  const Host host({REAL_LIBRARY_PATH, "", {}});
  EXPECT_EQ(host.EnterStoreFolder(), (folder_ / "distance.ini").string());
}

TEST_F(HostSetupTest, SaysWhyAStoreFolderCannotBeUsed) {
  const fs::path file = folder_ / "a-file";
  std::ofstream(file) << "not a folder\n";
  const Host host({REAL_LIBRARY_PATH, file.string(), {}});
  try {
    host.EnterStoreFolder();
    ADD_FAILURE() << "entered";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()).rfind("cannot keep the line in " + file.string() + ": ", 0),
              0u)
        << error.what();
  }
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
