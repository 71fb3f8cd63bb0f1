/*
 * Covers ReadSecret, which takes a secret from exactly one source, an environment variable or a
 * file, and drops a trailing LF or CR LF. The fixture makes a private folder under /tmp for each
 * test and removes it afterwards, together with the two environment variables. A file must be a
 * regular file, not a link, readable only by its owner. Inside the folder named by
 * CREDENTIALS_DIRECTORY, group-readable files are also accepted. No error message may contain the
 * secret.
 */
#include "host/irc/settings/secret_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace distline::irc {
namespace {

// A private folder for secret files, removed afterwards.
class SecretSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place and creates the folder with mode 0700, so pattern then
    // holds its path.
    char pattern[] = "/tmp/distline-secret-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    unsetenv("DISTLINE_TEST_SECRET");
    unsetenv("CREDENTIALS_DIRECTORY");
  }

  std::string WriteFile(const std::string& name, const std::string& content, mode_t mode) {
    const std::string path = folder_ + "/" + name;
    // The temporary stream is closed at the end of the statement, so the content is written before
    // chmod sets the mode.
    std::ofstream(path) << content;
    chmod(path.c_str(), mode);
    return path;
  }

  std::string folder_;
};

TEST_F(SecretSourceTest, ReadsFromTheEnvironment) {
  setenv("DISTLINE_TEST_SECRET", "s3cret\n", 1);
  EXPECT_EQ(ReadSecret({"DISTLINE_TEST_SECRET", ""}, "password"), "s3cret");
}

TEST_F(SecretSourceTest, ReadsAnOwnerOnlyFile) {
  EXPECT_EQ(ReadSecret({"", WriteFile("ok", "pass word\r\n", 0600)}, "password"), "pass word");
  EXPECT_EQ(ReadSecret({"", WriteFile("ro", "x", 0400)}, "password"), "x");
}

// systemd hands a credential over as a root-owned file of mode 0400 with an
// ACL entry for the service's user, which stat shows as mode 0440.
TEST_F(SecretSourceTest, TrustsTheFilesOfTheServiceCredentialFolderAlone) {
  const std::string credentials = folder_ + "/credentials";
  std::filesystem::create_directory(credentials);
  const std::string credential = credentials + "/irc-password";
  std::ofstream(credential) << "from systemd\n";
  chmod(credential.c_str(), 0440);
  const std::string beside = WriteFile("beside", "x", 0440);

  setenv("CREDENTIALS_DIRECTORY", (credentials + "/").c_str(), 1);
  EXPECT_EQ(ReadSecret({"", credential}, "password"), "from systemd");
  EXPECT_THROW(ReadSecret({"", beside}, "password"), SecretError);
  EXPECT_THROW(ReadSecret({"", credentials + "/../beside"}, "password"), SecretError);

  unsetenv("CREDENTIALS_DIRECTORY");
  EXPECT_THROW(ReadSecret({"", credential}, "password"), SecretError);
}

TEST_F(SecretSourceTest, RefusesUnsafeOrUnusableSources) {
  const std::string secret = "hunter2";
  const std::string shared = WriteFile("shared", secret, 0640);
  const std::string link = folder_ + "/link";
  std::filesystem::create_symlink(WriteFile("target", secret, 0600), link);
  // The variable is set but empty, for the "empty variable" and "both sources" rows.
  setenv("DISTLINE_TEST_SECRET", "", 1);
  const std::vector<std::pair<const char*, SecretSource>> rows = {
      {"group may read", {"", shared}},
      {"others may read", {"", WriteFile("world", secret, 0604)}},
      {"symbolic link", {"", link}},
      {"missing file", {"", folder_ + "/none"}},
      {"a folder", {"", folder_}},
      {"empty file", {"", WriteFile("empty", "\n", 0600)}},
      {"line break inside", {"", WriteFile("two", "a\nb", 0600)}},
      {"unset variable", {"DISTLINE_TEST_UNSET_VARIABLE", ""}},
      {"empty variable", {"DISTLINE_TEST_SECRET", ""}},
      {"both sources", {"DISTLINE_TEST_SECRET", shared}},
      {"no source", {"", ""}},
  };
  // Every row must throw, and the message must not quote the secret, even when the secret text was
  // read.
  for (const auto& [name, source] : rows) {
    SCOPED_TRACE(name);
    try {
      ReadSecret(source, "server password");
      ADD_FAILURE() << "no error";
    } catch (const SecretError& error) {
      EXPECT_EQ(std::string(error.what()).find(secret), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace distline::irc
