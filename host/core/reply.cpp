#include "host/core/reply.h"

#include <algorithm>

#include "distance.h"
#include "host/core/charset.h"

namespace distline {
namespace {

// The word of `line` that starts at `start`, and where the next one starts.
std::string_view WordAt(std::string_view line, std::size_t start, std::size_t& next) {
  start = std::min(start, line.size());
  const std::size_t end = std::min(line.find(' ', start), line.size());
  next = end + 1;
  return line.substr(start, end - start);
}

}  // namespace

ReplyParts SplitReply(std::string_view line) {
  std::size_t next = 0;
  ReplyParts parts;
  parts.verb = WordAt(line, 0, next);
  parts.channel = WordAt(line, next, next);
  parts.text = line.substr(std::min(next, line.size()));
  return parts;
}

ReplyKind KindOf(std::string_view line) {
  if (line.empty()) return ReplyKind::Nothing;
  const std::string_view verb = SplitReply(line).verb;
  if (verb == DISTANCE_REPLY_TOPIC) return ReplyKind::Topic;
  if (verb == DISTANCE_REPLY_NOTICE) return ReplyKind::Notice;
  return ReplyKind::Unknown;
}

Reply ReadReply(std::string line) {
  Reply reply;
  reply.kind = KindOf(line);
  try {
    reply.utf8 = Cp932ToUtf8Exact(line);
  } catch (const EncodingError& error) {
    // A label cut in the middle of a two-byte character, say: shown with
    // a stand-in, and the front end decides whether that may go out.
    reply.problem = error.what();
    reply.utf8 = Cp932ToUtf8(line);
  }
  reply.cp932 = std::move(line);
  return reply;
}

}  // namespace distline
