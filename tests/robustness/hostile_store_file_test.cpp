// Files planted in the store's folder to turn the store against its owner:
// a temporary-file name or lock-file name that links elsewhere, a FIFO, a
// link to /dev/zero, a link that leads nowhere, a file of 65 MiB. Each is
// tried in a child process bounded in time: no call hangs, the process does
// not grow, nothing outside the store's folder is written, and the store
// either works on its own file or is unavailable (read as holding no line,
// never written).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "exports_fixture.h"
#include "robustness_support.h"
#include "store/line_store.h"

namespace distance {
namespace {

namespace fs = std::filesystem;

const std::string kStoredFile = "[Distance]\r\n#room=A-5m-B\r\n";
const std::string kVictim = "a file of the owner's, outside the store\n";
constexpr auto kTimeLimit = std::chrono::seconds(10);
// What a store file read whole would add to the process at the least.
constexpr long kGrowthLimitKb = 16 * 1024;

// What a child did: its exit code (-1 when it had to be killed) and the
// most memory it held.
struct ChildOutcome {
  int exitCode = -1;
  bool timedOut = false;
  long maxResidentKb = 0;
};

ChildOutcome RunBounded(const std::function<int()>& body) {
  ChildOutcome outcome;
  const pid_t child = testing::StartChild(body);
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  int status = 0;
  struct rusage usage {};
  for (;;) {
    const pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      outcome.timedOut = true;
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!outcome.timedOut && WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  outcome.maxResidentKb = usage.ru_maxrss;
  return outcome;
}

// Every entry below a folder: regular files with their bytes, links with
// their targets, anything else by its kind.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const auto status = entry.symlink_status();
    std::string what;
    if (fs::is_symlink(status)) {
      what = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      what = "file " + testing::ReadFile(entry.path());
    } else {
      what = "other";
    }
    entries[entry.path().string()] = what;
  }
  return entries;
}

// The replies of a reading command and a Save's effect, in the current
// folder: 0 when the store reads as `line` before and `lineAfterSave`
// after a Save of X-1m-Y.
int UseTheStore(const std::string& line, const std::string& lineAfterSave) {
  if (LoadLine("#room") != line) return 1;
  if (testing::CallExport(Move, "gm #room go,0,Z") != "TOPIC #room " + line) return 2;
  testing::CallSave("gm #room X-1m-Y");
  if (LoadLine("#room") != lineAfterSave) return 3;
  if (testing::CallExport(Move, "gm #room go,0,Z") != "TOPIC #room " + lineAfterSave) return 4;
  return 0;
}

class HostileStoreFiles : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    store_ = directory_ / "store";
    outside_ = directory_ / "outside";
    fs::create_directories(store_);
    fs::create_directories(outside_);
    testing::WriteFile(outside_ / "victim", kVictim);
    fs::current_path(store_);
  }

  // The most memory a child held that used an ordinary store.
  long OrdinaryChildKb() {
    testing::WriteFile(store_ / "distance.ini", kStoredFile);
    const ChildOutcome ordinary = RunBounded([] { return UseTheStore("A-5m-B", "X-1m-Y"); });
    EXPECT_EQ(ordinary.exitCode, 0);
    fs::remove(store_ / "distance.ini");
    return ordinary.maxResidentKb;
  }

  fs::path store_;
  fs::path outside_;
};

TEST_F(HostileStoreFiles, NoneMakesTheStoreHangGrowOrWriteOutsideItsFolder) {
  const long ordinaryKb = OrdinaryChildKb();
  const fs::path victim = outside_ / "victim";
  const struct {
    std::string name;
    std::function<void()> plant;
    std::string line;           // what the store reads as
    std::string lineAfterSave;  // and after a Save of X-1m-Y
    std::function<bool()> storeFolderAfter;  // the planted file as it must be left
  } rows[] = {
      {"temporary file's name linked outside",
       [&] {
         testing::WriteFile("distance.ini", kStoredFile);
         fs::create_symlink(victim, "distance.ini.tmp");
       },
       "A-5m-B", "X-1m-Y", [] { return !fs::exists(fs::symlink_status("distance.ini.tmp")); }},
      {"lock file's name linked to a file outside",
       [&] {
         testing::WriteFile("distance.ini", kStoredFile);
         fs::create_symlink(victim, "distance.ini.lock");
       },
       "A-5m-B", "A-5m-B", [] { return fs::is_symlink("distance.ini.lock"); }},
      {"lock file's name linked to a new file outside",
       [&] {
         testing::WriteFile("distance.ini", kStoredFile);
         fs::create_symlink(outside_ / "new-lock", "distance.ini.lock");
       },
       "A-5m-B", "A-5m-B", [] { return fs::is_symlink("distance.ini.lock"); }},
      {"FIFO", [] { ASSERT_EQ(mkfifo("distance.ini", 0600), 0); }, "", "",
       [] { return fs::is_fifo(fs::symlink_status("distance.ini")); }},
      {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "distance.ini"); }, "", "",
       [] { return fs::is_symlink("distance.ini"); }},
      {"link that leads nowhere", [&] { fs::create_symlink(outside_ / "new.ini", "distance.ini"); },
       "", "", [] { return fs::is_symlink("distance.ini"); }},
      {"a folder", [] { fs::create_directory("distance.ini"); }, "", "",
       [] { return fs::is_directory(fs::symlink_status("distance.ini")); }},
      {"65 MiB file",
       [] {
         testing::WriteFile("distance.ini", kStoredFile);
         fs::resize_file("distance.ini", std::uintmax_t{65} << 20);
       },
       "", "",
       [] {
         return fs::file_size("distance.ini") == std::uintmax_t{65} << 20 &&
                testing::ReadFile("distance.ini").substr(0, kStoredFile.size()) == kStoredFile;
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& entry : fs::directory_iterator(store_)) fs::remove_all(entry.path());
    row.plant();
    const auto outsideBefore = Snapshot(outside_);

    const ChildOutcome outcome =
        RunBounded([&] { return UseTheStore(row.line, row.lineAfterSave); });

    EXPECT_FALSE(outcome.timedOut) << "the store's calls did not end within the time limit";
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_LT(outcome.maxResidentKb, ordinaryKb + kGrowthLimitKb)
        << "an ordinary store's child held " << ordinaryKb << " KiB";
    EXPECT_EQ(Snapshot(outside_), outsideBefore);
    EXPECT_TRUE(row.storeFolderAfter());
  }
}

// A store file that is a link to a regular file elsewhere, as an owner may
// keep it: reads follow the link, and a Save replaces the file it points to
// in that file's own folder, so the link stays a link.
TEST_F(HostileStoreFiles, ALinkToARegularFileIsFollowed) {
  const fs::path shared = outside_ / "shared.ini";
  testing::WriteFile(shared, "; kept\r\n" + kStoredFile);
  fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(fs::relative(shared, store_), "distance.ini");

  const ChildOutcome outcome = RunBounded([] { return UseTheStore("A-5m-B", "X-1m-Y"); });
  EXPECT_EQ(outcome.exitCode, 0);

  EXPECT_TRUE(fs::is_symlink("distance.ini"));
  EXPECT_EQ(testing::ReadFile(shared), "; kept\r\n[Distance]\r\n#room=X-1m-Y\r\n");
  EXPECT_EQ(fs::status(shared).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(outside_ / "shared.ini.tmp"));
  EXPECT_FALSE(fs::exists(store_ / "distance.ini.tmp"));
}

}  // namespace
}  // namespace distance
