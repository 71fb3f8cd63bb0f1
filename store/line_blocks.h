// Reading a profile (INI) file's lines a block at a time, for a lookup that
// can stop where its answer is known and never needs the file whole.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "store/utf8_profile_text.h"

namespace distance::platform {

// The store file is read a block at a time into this much of the stack.
// Reading it whole would take a buffer as large as the file on every call,
// which a host's C library may well map afresh each time; those fresh pages
// cost many times the read itself. A line longer than a block is read with
// the whole file instead.
constexpr std::size_t kReadBlock = 32 * 1024;

// How reading a file's lines block by block ended.
enum class BlockRead { kDone, kFailed, kLineTooLong };

// Reads the file open at `fd` from where it stands a block at a time into
// `block`, refusing more than `limit` bytes. `begin` sees the first bytes
// (the three of a UTF-8 mark, or all of a shorter file) and may take the
// mark off; it returns false when nothing more is to be read. `feed` gets
// each block's whole lines (at the end of the file, what is left, which may
// end without a line feed) and returns true once it needs no more. A block
// is looked at up to its last line feed; the unfinished line after it moves
// to the front for the next read.
template <typename Begin, typename Feed>
BlockRead ReadLinesInBlocks(int fd, char (&block)[kReadBlock], std::size_t limit, Begin begin,
                            Feed feed) {
  std::size_t held = 0;  // bytes in the block not looked at yet
  std::size_t total = 0;
  bool begun = false;
  for (;;) {
    const ssize_t got = ::read(fd, block + held, kReadBlock - held);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return BlockRead::kFailed;
    const bool end = got == 0;
    held += static_cast<std::size_t>(got);
    total += static_cast<std::size_t>(got);
    if (total > limit) return BlockRead::kFailed;  // it grew since its size was taken
    if (!begun) {
      if (!end && held < kUtf8ByteOrderMark.size()) continue;
      std::string_view head(block, held);
      if (!begin(head)) return BlockRead::kDone;
      held = head.size();
      std::memmove(block, head.data(), held);
      begun = true;
    }
    const std::string_view text(block, held);
    const std::size_t lastFeed = text.rfind('\n');
    const std::size_t whole =
        end ? text.size() : lastFeed == std::string_view::npos ? 0 : lastFeed + 1;
    if (whole == 0 && !end) {
      if (held < kReadBlock) continue;
      return BlockRead::kLineTooLong;
    }
    if (feed(text.substr(0, whole)) || end) return BlockRead::kDone;
    const std::string_view rest = text.substr(whole);
    std::memmove(block, rest.data(), rest.size());
    held = rest.size();
  }
}

}  // namespace distance::platform
