// The bot's last contact with each channel, kept across its own restarts:
// distline-contact.txt in the store folder, beside distance.ini.
//
// A channel found without a topic when the bot joins it again may have been
// cleared by a person while the bot was away, or made afresh by the server
// (a restart, a player back first). The channel's creation time (329) tells
// which, but only against the moment the bot last heard from the server
// while it was in the channel; a bot that has just started would otherwise
// know no such moment and take every empty topic for a cleared one. The
// whole topic is kept too, so a map that comes back keeps the text that
// followed it (`Orc-5m-Bob | round 8`).
//
//   # comment lines start with "#"
//   distline-contact<TAB>1
//   channel<TAB>#room<TAB>1765767845<TAB>Orc-5m-Bob | round 8
//
// Fields are escaped as in the history file (history_format.h). The file is
// written whole to a new file, flushed and renamed over the old one, then
// the folder is flushed. A file that cannot be read is only reported: the
// bot then knows no last contact, and an empty topic never removes a map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace distline {

inline constexpr std::string_view kContactFileName = "distline-contact.txt";
inline constexpr std::size_t kMostContactChannels = 2000;
inline constexpr std::size_t kMostContactTopicBytes = 1024;
inline constexpr std::uintmax_t kMostContactFileBytes = 4 * 1024 * 1024;

struct ChannelContact {
  std::int64_t lastContact = 0;  // seconds since 1970, UTC
  std::string topic;             // the whole topic last known (UTF-8), "" for none
};

// Channels by their store key. At most kMostContactChannels: beyond that
// the one heard from longest ago goes.
class ContactBook {
 public:
  void Note(std::string_view channel, std::int64_t when, std::string_view topic);
  // Only the time: the topic stays as last noted.
  void Touch(std::string_view channel, std::int64_t when);
  std::optional<ChannelContact> Find(std::string_view channel) const;
  const std::map<std::string, ChannelContact, std::less<>>& channels() const { return channels_; }

 private:
  void KeepBound();
  std::map<std::string, ChannelContact, std::less<>> channels_;
};

std::string WriteContactText(const ContactBook& book);
// Throws std::runtime_error naming the line for a text the writer would not
// have written.
ContactBook ReadContactText(std::string_view text);

// Reads the folder's contact file; no file is an empty book. `problem` gets
// why a file that is there could not be read.
ContactBook LoadContacts(const std::filesystem::path& folder, std::string* problem);
// Writes it durably; returns why it could not, in English.
std::optional<std::string> SaveContacts(const std::filesystem::path& folder,
                                        const ContactBook& book);

}  // namespace distline
