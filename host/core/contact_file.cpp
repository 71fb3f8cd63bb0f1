/*
 * Keeps each channel's last contact time and topic in a ContactBook bounded to
 * kMostContactChannels, and turns the book into and out of a tab-separated text file. LoadContacts
 * reads the file through ReadWhole, which turns away a symbolic link at the path, anything but a
 * regular file, and anything over kMostContactFileBytes. It then parses the text with
 * ReadContactText, and any failure gives an empty book and a problem text. SaveContacts writes
 * WriteContactText's output to a fixed temporary name, flushes it, renames it over the file and
 * flushes the folder. Note is the only way entries enter the book, so the topic cut and the bound
 * hold for loaded books too.
 */
#include "host/core/contact_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "host/core/file_descriptor.h"
#include "host/core/history_format.h"

namespace distline {
namespace {

// This must be the first line that is neither blank nor a comment, and the reader compares it byte
// for byte after dropping a trailing carriage return.
constexpr std::string_view kFormatLine = "distline-contact\t1";

// A topic over kMostContactTopicBytes is cut back to the start of the character that straddles the
// limit. With the limit 1024 and a three-byte character at bytes 1023 to 1025, byte 1024 is a
// continuation byte, so end steps back to 1023 and bytes 0 to 1022 are kept.
std::string CutTopic(std::string_view topic) {
  if (topic.size() <= kMostContactTopicBytes) return std::string(topic);
  // Cut between UTF-8 characters, never inside one.
  std::size_t end = kMostContactTopicBytes;
  while (end > 0 && (static_cast<unsigned char>(topic[end]) & 0xC0) == 0x80) --end;
  return std::string(topic.substr(0, end));
}

// Splits at every tab, so a line with n tabs gives n + 1 fields, empty ones included, and a line
// without a tab is one field.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

std::optional<std::string> ReadWhole(const std::filesystem::path& path, std::string* problem) {
  // O_NONBLOCK keeps the open from waiting on a FIFO, which the fstat check below then turns away;
  // O_NOFOLLOW makes a symbolic link at the path fail the open.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    // A missing file leaves problem untouched, which LoadContacts reads as no file rather than an
    // error.
    if (errno != ENOENT) *problem = std::strerror(errno);
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uintmax_t>(status.st_size) > kMostContactFileBytes) {
    *problem = "not a regular file of at most 4 MiB";
    return std::nullopt;
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got == 0) return text;
    if (got < 0) {
      // An interrupted read is retried rather than reported.
      if (errno == EINTR) continue;
      *problem = std::strerror(errno);
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(got));
    // The size is checked again while reading, because the file may have grown after fstat.
    if (text.size() > kMostContactFileBytes) {
      *problem = "larger than 4 MiB";
      return std::nullopt;
    }
  }
}

// Loops because write may take only part of the bytes; a write of zero bytes counts as failure, so
// the loop cannot spin.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

}  // namespace

// A new channel may push the book past the bound, so KeepBound runs after it is added, and it
// drops that same channel when its time is older than every other. An existing channel keeps the
// size, so only its time and topic change.
void ContactBook::Note(std::string_view channel, std::int64_t when, std::string_view topic) {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) {
    channels_.emplace(std::string(channel), ChannelContact{when, CutTopic(topic)});
    KeepBound();
    return;
  }
  found->second = {when, CutTopic(topic)};
}

void ContactBook::Touch(std::string_view channel, std::int64_t when) {
  const auto found = channels_.find(channel);
  // An unknown channel is added with an empty topic.
  if (found == channels_.end()) return Note(channel, when, "");
  found->second.lastContact = when;
}

std::optional<ChannelContact> ContactBook::Find(std::string_view channel) const {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) return std::nullopt;
  return found->second;
}

// Each pass scans the whole map for the smallest lastContact, and among equal times the channel
// first in key order goes.
void ContactBook::KeepBound() {
  while (channels_.size() > kMostContactChannels) {
    const auto oldest =
        std::min_element(channels_.begin(), channels_.end(), [](const auto& a, const auto& b) {
          return a.second.lastContact < b.second.lastContact;
        });
    channels_.erase(oldest);
  }
}

std::string WriteContactText(const ContactBook& book) {
  std::string text =
      "# distline: the bot's last contact with each channel and the topic it knew there.\n"
      "# Written by the bot; see docs/irc.md.\n";
  text += kFormatLine;
  text += '\n';
  // The map is ordered by key, so the same book always gives the same text.
  for (const auto& [channel, contact] : book.channels()) {
    text += "channel\t" + EscapeHistoryField(channel, false) + '\t' +
            std::to_string(contact.lastContact) + '\t' +
            EscapeHistoryField(contact.topic, false) + '\n';
  }
  return text;
}

ContactBook ReadContactText(std::string_view text) {
  ContactBook book;
  // Until the format line is seen, any other line is an error. A text with only blank and comment
  // lines, or no text at all, gives an empty book without one.
  bool named = false;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Every line is counted, blank and comment lines too, so messages point at the line as an
    // editor numbers it.
    ++number;
    // The carriage return is dropped so that files saved with CRLF endings read the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (!named) {
      if (line != kFormatLine) throw std::runtime_error(where + "not a contact file of version 1");
      named = true;
      continue;
    }
    const auto fields = Fields(line);
    std::int64_t when = 0;
    // The time field must be read whole into the 64-bit integer, as digits with an optional
    // leading minus; a count of fields other than four fails here too.
    const bool timeRead =
        fields.size() == 4 &&
        std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), when).ptr ==
            fields[2].data() + fields[2].size();
    if (fields[0] != "channel" || !timeRead) throw std::runtime_error(where + "a malformed line");
    try {
      // Lines are noted in file order, so a channel listed twice keeps its last line, and the
      // bound applies as the book fills.
      book.Note(UnescapeHistoryField(fields[1]), when, UnescapeHistoryField(fields[3]));
    } catch (const HistoryFormatError& error) {
      // An escape error is thrown again with the line's position.
      throw std::runtime_error(where + error.what());
    }
  }
  return book;
}

ContactBook LoadContacts(const std::filesystem::path& folder, std::string* problem) {
  std::string why;
  const auto text = ReadWhole(folder / kContactFileName, &why);
  if (!text) {
    // An empty why means the file is missing, and the caller's problem text stays as it was.
    if (!why.empty()) *problem = why;
    return {};
  }
  try {
    return ReadContactText(*text);
  } catch (const std::runtime_error& error) {
    *problem = error.what();
    return {};
  }
}

std::optional<std::string> SaveContacts(const std::filesystem::path& folder,
                                        const ContactBook& book) {
  const std::filesystem::path path = folder / kContactFileName;
  // A name no person would pick; a leftover of a killed bot is taken over,
  // but never through a symbolic link.
  const std::filesystem::path temporary =
      folder / (std::string(kContactFileName) + ".being-written-by-distline");
  // O_TRUNC takes over a leftover temporary file from an earlier run; O_NOFOLLOW keeps the write
  // from going through a link at that name.
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.get() < 0) return "cannot write " + temporary.string() + ": " + std::strerror(errno);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return temporary.string() + " is not a regular file";
  }
  // The data is flushed before the rename, so the new contents are on disk before the name points
  // at them. Close is checked because a write error can show only there.
  if (!WriteAll(file.get(), WriteContactText(book)) || ::fsync(file.get()) != 0 || !file.Close()) {
    const std::string why = std::strerror(errno);
    ::unlink(temporary.c_str());
    return "cannot write " + temporary.string() + ": " + why;
  }
  // Within one folder, rename replaces the old file in one step, so a reader sees either the old
  // text or the new.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temporary.c_str());
    return "cannot replace " + path.string() + ": " + why;
  }
  // Flushing the folder makes the rename itself durable, and an empty folder path names the
  // current directory. A failure here is not reported.
  FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return std::nullopt;
}

}  // namespace distline
