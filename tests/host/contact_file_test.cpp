#include "host/core/contact_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace distline {
namespace {

namespace fs = std::filesystem;

class ContactFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("contact_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Read(const fs::path& path) const {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  fs::path folder_;
};

// What a stopped bot kept comes back whole after a restart: outside text
// with tabs, line breaks and backslashes included.
TEST_F(ContactFileTest, WhatWasKeptComesBackWhole) {
  ContactBook book;
  book.Note("#battle", 1765767845, "Orc-5m-Bob-5m-Ann-10m-Carol | round 8");
  book.Note("#日本", 1765767900, "ゴブリン-5m-アン\t| 休憩\\\r\n次");
  book.Touch("#quiet", 1765767000);
  ASSERT_EQ(SaveContacts(folder_, book), std::nullopt);

  std::string problem;
  const ContactBook read = LoadContacts(folder_, &problem);
  EXPECT_EQ(problem, "");
  ASSERT_EQ(read.channels().size(), 3U);
  for (const auto& [channel, contact] : book.channels()) {
    const auto found = read.Find(channel);
    ASSERT_TRUE(found) << channel;
    EXPECT_EQ(found->lastContact, contact.lastContact) << channel;
    EXPECT_EQ(found->topic, contact.topic) << channel;
  }
  // Only the file itself stays in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// A missing file knows no contact and is no problem; anything the bot
// would not have written is reported, and knows no contact either (so an
// empty topic never removes a map on its word).
TEST_F(ContactFileTest, UnreadableFilesKnowNoContact) {
  const struct {
    const char* name;
    const char* text;  // nullptr: no file
    bool problem;
  } rows[] = {
      {"no file", nullptr, false},
      {"another format", "distline-history\t1\n", true},
      {"a time that is no number", "distline-contact\t1\nchannel\t#a\tsoon\tA-5m-B\n", true},
      {"a missing field", "distline-contact\t1\nchannel\t#a\t5\n", true},
      {"a bad escape", "distline-contact\t1\nchannel\t#a\t5\tA\\q\n", true},
      {"comments and CRLF", "# x\r\ndistline-contact\t1\r\nchannel\t#a\t5\tA-5m-B\r\n", false},
  };
  for (const auto& row : rows) {
    fs::remove(folder_ / kContactFileName);
    if (row.text != nullptr) std::ofstream(folder_ / kContactFileName) << row.text;
    std::string problem;
    const ContactBook book = LoadContacts(folder_, &problem);
    EXPECT_EQ(!problem.empty(), row.problem) << row.name << ": " << problem;
    if (row.problem) {
      EXPECT_TRUE(book.channels().empty()) << row.name;
    }
  }
  std::string problem;
  EXPECT_EQ(LoadContacts(folder_, &problem).Find("#a")->topic, "A-5m-B");
}

// The book is bounded: the channel heard from longest ago gives way, and a
// topic is kept cut, between characters.
TEST_F(ContactFileTest, BoundsHold) {
  ContactBook book;
  for (std::size_t i = 0; i <= kMostContactChannels; ++i) {
    book.Note("#c" + std::to_string(i), static_cast<std::int64_t>(i) + 100, "A-5m-B");
  }
  EXPECT_EQ(book.channels().size(), kMostContactChannels);
  EXPECT_FALSE(book.Find("#c0"));
  EXPECT_TRUE(book.Find("#c1"));

  ContactBook cut;
  cut.Note("#long", 1, std::string(kMostContactTopicBytes - 1, 'x') + "あ");
  EXPECT_EQ(cut.Find("#long")->topic, std::string(kMostContactTopicBytes - 1, 'x'));
}

// A symbolic link where the bot writes its new file is never followed.
TEST_F(ContactFileTest, NoLinkIsFollowed) {
  std::ofstream(folder_ / "victim.txt") << "mine";
  fs::create_symlink(folder_ / "victim.txt",
                     folder_ / (std::string(kContactFileName) + ".being-written-by-distline"));
  EXPECT_NE(SaveContacts(folder_, ContactBook{}), std::nullopt);
  EXPECT_EQ(Read(folder_ / "victim.txt"), "mine");
}

}  // namespace
}  // namespace distline
