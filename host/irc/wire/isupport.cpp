/*
 * Keeps the server's 005 tokens in a bounded map and folds names by the server's case mapping.
 * Apply reads each token between the nick and the trailing text: it withdraws the token, sets it,
 * or counts it as refused, and then rereads CASEMAPPING. Set keeps bytes_ equal to the total size
 * of the keys and values, so the bounds hold.
 */
#include "host/irc/wire/isupport.h"

#include <charconv>


namespace distline::irc {
namespace {

// Values escape bytes as \xHH (a space is \x20).
std::string UnescapeValue(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    unsigned byte = 0;
    // Only a backslash, an x and two hex digits make a byte: "a\x20b" gives "a b", while "\x2" at
    // the end or "\xZZ" stays as written.
    if (value.substr(i, 2) == "\\x" && i + 4 <= value.size() &&
        std::from_chars(value.data() + i + 2, value.data() + i + 4, byte, 16).ptr ==
            value.data() + i + 4) {
      text += static_cast<char>(byte);
      i += 3;
    } else {
      text += value[i];
    }
  }
  return text;
}

std::optional<std::size_t> ParseCount(std::string_view text) {
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  // Rejects empty text, trailing bytes and values too big for size_t: "490" gives 490, and "490x"
  // gives nothing.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return count;
}

// One byte folded under `mapping`.
constexpr char FoldByte(char byte, Casemapping mapping) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<char>(byte - 'A' + 'a');
  if (mapping == Casemapping::Ascii) return byte;
  switch (byte) {
    case '[': return '{';
    case ']': return '}';
    case '\\': return '|';
    // strict-rfc1459 keeps ~ as it is; rfc1459 folds it onto ^.
    case '~': return mapping == Casemapping::StrictRfc1459 ? byte : '^';
    default: return byte;
  }
}

}  // namespace

std::string FoldName(std::string_view name, Casemapping mapping) {
  std::string folded(name);
  for (char& byte : folded) byte = FoldByte(byte, mapping);
  return folded;
}

std::size_t ServerSupport::Apply(const Message& isupport) {
  std::size_t ignored = 0;
  // The first parameter is our nick and the last the human-readable text.
  for (std::size_t i = 1; i + 1 < isupport.params.size(); ++i) {
    std::string_view token = isupport.params[i];
    // A withdrawn key gives back its bytes; withdrawing an unknown key does nothing and is not
    // counted as ignored.
    if (token.starts_with('-')) {
      const auto found = values_.find(token.substr(1));
      if (found != values_.end()) {
        bytes_ -= found->first.size() + found->second.size();
        values_.erase(found);
      }
      continue;
    }
    const std::size_t equals = token.find('=');
    std::string key(token.substr(0, equals));
    if (key.empty()) continue;
    std::string value =
        equals == std::string_view::npos ? "" : UnescapeValue(token.substr(equals + 1));
    if (!Set(std::move(key), std::move(value))) ++ignored;
  }
  // Reread after every line, so a withdrawn CASEMAPPING falls back to rfc1459.
  ReadCasemapping();
  return ignored;
}

void ServerSupport::ReadCasemapping() {
  const auto mapping = Value("CASEMAPPING");
  if (mapping == "ascii") {
    casemapping_ = Casemapping::Ascii;
  } else if (mapping == "strict-rfc1459") {
    casemapping_ = Casemapping::StrictRfc1459;
  } else {
    casemapping_ = Casemapping::Rfc1459;
  }
}

bool ServerSupport::Set(std::string key, std::string value) {
  const auto found = values_.find(key);
  const std::size_t replaced =
      found == values_.end() ? 0 : found->first.size() + found->second.size();
  // The size after the change, with a replaced value's old bytes taken out: with bytes_ at 100,
  // replacing "TOPICLEN"+"390" by "490" stays at 100.
  const std::size_t bytes = bytes_ - replaced + key.size() + value.size();
  if (bytes > kMaxSupportBytes) return false;
  if (found != values_.end()) {
    found->second = std::move(value);
  } else if (values_.size() < kMaxSupportTokens) {
    values_.emplace(std::move(key), std::move(value));
  } else {
    return false;
  }
  bytes_ = bytes;
  return true;
}

std::optional<std::string> ServerSupport::Value(std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::size_t> ServerSupport::TopicLength() const {
  const auto value = Value("TOPICLEN");
  if (!value) return std::nullopt;
  return ParseCount(*value);
}

bool ServerSupport::SameName(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Compares byte by byte under the server's mapping, with no string copies: under rfc1459 "#A["
    // and "#a{" match, under ascii they do not.
    if (a[i] != b[i] && FoldByte(a[i], casemapping_) != FoldByte(b[i], casemapping_)) {
      return false;
    }
  }
  return true;
}

}  // namespace distline::irc
