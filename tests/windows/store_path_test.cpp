// The store's path on Windows: <current directory>\distance.ini with its NUL
// must fit in 255 bytes, so the directory may be at most 241 bytes long. The
// directory comes from GetCurrentDirectoryA, asked for 255 bytes; one that
// does not fit that is not written at all (the call returns the size it
// would need), and using the buffer anyway would open some other file.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "exports_fixture.h"
#include "store/line_store.h"

namespace distance {
namespace {

// 戦 (Shift-JIS 90 ED): a two-byte character in a directory name.
constexpr char kTwoByteCharacter[] = "\x90\xED";

class WindowsStorePath : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    base_ = CurrentDirectory();
  }

  void TearDown() override {
    ASSERT_TRUE(SetCurrentDirectoryA(base_.c_str()));
    // Deepest first; the fixture removes the rest.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) RemoveDirectoryA(it->c_str());
    StoreTest::TearDown();
  }

  static std::string CurrentDirectory() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    return std::string(buffer, length);
  }

  // Makes the current directory a new one below the test's directory whose
  // full path is exactly `length` bytes, its last name made of `filler`
  // (repeated, topped up with ASCII bytes).
  void EnterDirectoryOfLength(std::size_t length, const std::string& filler) {
    ASSERT_GT(length, base_.size() + 8) << "the test's directory is too deep: " << base_;
    std::string path = base_;
    // Windows creates directories of at most 247 bytes; go down in steps.
    while (path.size() + 1 < length) {
      std::size_t room = std::min<std::size_t>(length - path.size() - 1, 100);
      // Never leave a single byte to go: a separator and a name need two.
      if (length - path.size() - 1 - room == 1) --room;
      std::string name;
      while (name.size() + filler.size() <= room) name += filler;
      name.append(room - name.size(), 'd');
      path += '\\' + name;
      ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path << ": " << GetLastError();
      created_.push_back(path);
    }
    ASSERT_EQ(path.size(), length);
    ASSERT_TRUE(SetCurrentDirectoryA(path.c_str())) << path << ": " << GetLastError();
    ASSERT_EQ(CurrentDirectory(), path);
  }

  std::string base_;
  std::vector<std::string> created_;
};

TEST_F(WindowsStorePath, TheWholePathMustFit255Bytes) {
  const struct {
    std::size_t directoryLength;
    std::string filler;
    bool usable;
  } rows[] = {
      {241, "d", true},                // \distance.ini and NUL end at byte 255
      {241, kTwoByteCharacter, true},  // bytes count, not characters
      {242, "d", false},               // one byte over
      {242, kTwoByteCharacter, false},
      {254, "d", false},  // still returned whole by GetCurrentDirectoryA
      {255, "d", false},  // no longer returned: the call gives the size it needs
      {258, "d", false},  // the deepest current directory Windows allows
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.directoryLength << " bytes, filler "
                                      << (row.filler == "d" ? "ASCII" : "two-byte"));
    ASSERT_TRUE(SetCurrentDirectoryA(base_.c_str()));
    Store("#room", "A-5m-B");  // in the test's own, short directory

    EnterDirectoryOfLength(row.directoryLength, row.filler);
    if (HasFatalFailure()) return;
    const std::string here = CurrentDirectory();
    if (row.usable) {
      EXPECT_EQ(IniFilePath(), here + "\\distance.ini");
      EXPECT_EQ(LoadLine("#room"), "");  // a new, empty store
      Store("#room", "X-1m-Y");
      EXPECT_EQ(LoadLine("#room"), "X-1m-Y");
      EXPECT_NE(GetFileAttributesA((here + "\\distance.ini").c_str()), INVALID_FILE_ATTRIBUTES);
      DeleteFileA((here + "\\distance.ini").c_str());
    } else {
      EXPECT_EQ(IniFilePath(), std::nullopt);
      EXPECT_EQ(LoadLine("#room"), "");
      Store("#room", "X-1m-Y");
      EXPECT_EQ(LoadLine("#room"), "");
    }

    ASSERT_TRUE(SetCurrentDirectoryA(base_.c_str()));
    EXPECT_EQ(LoadLine("#room"), "A-5m-B") << "the short directory's store changed";
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
      EXPECT_TRUE(RemoveDirectoryA(it->c_str())) << *it << " is not empty";
    }
    created_.clear();
  }
}

// The Windows DLL keeps the store in the current directory: a folder named
// in DISTANCE_STORE_DIR, which the POSIX library reads, changes nothing.
TEST_F(WindowsStorePath, TheEnvironmentNamesNoFolderOnWindows) {
  const std::string elsewhere = base_ + "\\elsewhere";
  ASSERT_TRUE(CreateDirectoryA(elsewhere.c_str(), nullptr));
  ASSERT_EQ(_putenv_s(DISTANCE_STORE_DIR_VARIABLE, elsewhere.c_str()), 0);
  ASSERT_TRUE(SetEnvironmentVariableA(DISTANCE_STORE_DIR_VARIABLE, elsewhere.c_str()));
  EXPECT_EQ(IniFilePath(), base_ + "\\distance.ini");
  Store("#room", "A-5m-B");
  EXPECT_EQ(GetFileAttributesA((elsewhere + "\\distance.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  _putenv_s(DISTANCE_STORE_DIR_VARIABLE, "");
  SetEnvironmentVariableA(DISTANCE_STORE_DIR_VARIABLE, nullptr);
  EXPECT_EQ(LoadLine("#room"), "A-5m-B");
  EXPECT_TRUE(RemoveDirectoryA(elsewhere.c_str()));
}

// A drive's root directory comes back with its backslash already at the end.
TEST_F(WindowsStorePath, ARootDirectoryGetsNoSecondSeparator) {
  char windows[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectoryA(windows, sizeof windows), 2u);
  const std::string root = std::string(windows, 2) + "\\";  // "C:\"
  ASSERT_TRUE(SetCurrentDirectoryA(root.c_str()));
  EXPECT_EQ(IniFilePath(), root + "distance.ini");
}

}  // namespace
}  // namespace distance
