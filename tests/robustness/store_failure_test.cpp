// Saves that cannot be written: a read-only store directory, a full file
// system, a file system mounted read-only. Each Save returns as usual and
// leaves the old file byte for byte; the commands still read it.
//
// Root ignores directory permissions, so as root the read-only directory
// is tried by a child that has given up root; the file system cases mount a
// small tmpfs and need root (they are skipped otherwise).
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdio>

#include "exports_fixture.h"
#include "store/line_store.h"
#include "robustness_support.h"

namespace distance {
namespace {

constexpr int kSkipped = 77;
constexpr uid_t kNobody = 65534;

const std::string kStoredFile =
    "; kept as it is\r\n[Distance]\r\n#room=A-5m-B\r\n#hall=C-2m-D\r\n[Other]\r\nx=y\r\n";

// The Saves that try to change the store: replace a line (with a longer
// one), add one, remove one.
const std::string kSaves[] = {"gm #room X-9m-" + std::string(40, 'Y'), "gm #new N-1m-M",
                              "gm #hall gone"};

// Runs every Save against the store in the current directory; 0 when the
// file stayed as it was and the commands still read the old lines.
int TryEverySave() {
  for (const std::string& save : kSaves) {
    testing::CallSave(save);
    if (testing::ReadFile("distance.ini") != kStoredFile) return 1;
  }
  if (LoadLine("#room") != "A-5m-B" || LoadLine("#hall") != "C-2m-D" || LoadLine("#new") != "")
    return 2;
  char text[] = "pc #room x,A,B";
  char reply[DISTANCE_REPLY_SIZE];
  Dist(text, reply);
  return std::string(reply) == "NOTICE #room \x8B\x97\x97\xA3:5m" ? 0 : 3;
}

// Runs TryEverySave in a child without root's power over permissions.
int TryEverySaveWithoutRoot(const std::filesystem::path& directory) {
  return testing::WaitForChild(testing::StartChild([&] {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return kSkipped;
    if (chdir(directory.c_str()) != 0) return kSkipped;  // a parent directory is closed to us
    return TryEverySave();
  }));
}

class StoreFailures : public testing::StoreTest {
 protected:
  void TearDown() override {
    if (!mountPoint_.empty()) {
      std::filesystem::current_path(directory_);
      umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    std::filesystem::permissions(directory_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    testing::StoreTest::TearDown();
  }

  // Mounts a small tmpfs (mount `options`) in the test directory and makes it the
  // current directory; false when that is not possible here.
  bool MountSmallFileSystem(const std::string& options) {
    const auto point = directory_ / "mnt";
    std::filesystem::create_directory(point);
    if (geteuid() != 0 || mount("tmpfs", point.c_str(), "tmpfs", 0, options.c_str()) != 0)
      return false;
    mountPoint_ = point;
    std::filesystem::current_path(point);
    return true;
  }

  std::filesystem::path mountPoint_;
};

TEST_F(StoreFailures, ReadOnlyDirectoryKeepsTheOldFile) {
  // With and without the lock file of an earlier Save left in the directory.
  for (bool lockFileLeft : {false, true}) {
    SCOPED_TRACE(lockFileLeft ? "lock file left" : "no lock file");
    std::filesystem::permissions(directory_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove("distance.ini.lock");
    testing::WriteFile(IniFile(), kStoredFile);
    // The file itself stays writable: only the directory is closed.
    std::filesystem::permissions(
        IniFile(), std::filesystem::perms::all & ~std::filesystem::perms::owner_exec &
                       ~std::filesystem::perms::group_exec & ~std::filesystem::perms::others_exec);
    if (lockFileLeft) {
      testing::WriteFile("distance.ini.lock", "");
      std::filesystem::permissions("distance.ini.lock", std::filesystem::perms::all);
    }
    std::filesystem::permissions(
        directory_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                        std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    const int result = TryEverySaveWithoutRoot(directory_);
    if (result == kSkipped) GTEST_SKIP() << "no user without root to try it as";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(testing::ReadFile(IniFile()), kStoredFile);
  }
}

TEST_F(StoreFailures, FullFileSystemKeepsTheOldFile) {
  if (!MountSmallFileSystem("size=64k")) GTEST_SKIP() << "mounting a tmpfs needs root";
  testing::WriteFile("distance.ini", kStoredFile);
  testing::CallSave("gm #room A-5m-B");  // leaves the lock file, as any earlier Save does
  ASSERT_EQ(testing::ReadFile("distance.ini"), kStoredFile);
  {
    std::FILE* filler = std::fopen("filler", "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }
  EXPECT_EQ(TryEverySave(), 0);
  EXPECT_FALSE(std::filesystem::exists("distance.ini.tmp"));
}

TEST_F(StoreFailures, ReadOnlyFileSystemKeepsTheOldFile) {
  if (!MountSmallFileSystem("size=64k")) GTEST_SKIP() << "mounting a tmpfs needs root";
  testing::WriteFile("distance.ini", kStoredFile);
  testing::CallSave("gm #room A-5m-B");
  ASSERT_EQ(mount(nullptr, mountPoint_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  EXPECT_EQ(TryEverySave(), 0);
}

}  // namespace
}  // namespace distance
