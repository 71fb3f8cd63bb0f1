#include "store/ini_text.h"

#include "line/cp932.h"
#include "store/ascii_fold.h"
#include "store/line_start_scan.h"

namespace distance::ini {

namespace {

bool IsSpace(char byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// One line of the file: where it starts, its text without the line end,
// and where the next line starts.
struct Line {
  std::size_t start;
  std::string_view text;
  std::size_t next;
};

Line LineAt(std::string_view content, std::size_t start) {
  std::size_t newline = content.find('\n', start);
  std::size_t next = newline == std::string_view::npos ? content.size() : newline + 1;
  std::string_view text = content.substr(start, next - start);
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return {start, text, next};
}

// The name of a section header line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.front() != '[') return std::nullopt;
  std::size_t close = text.rfind(']');
  if (close == std::string_view::npos) return std::string_view{};  // a broken header still ends a section
  return Trim(text.substr(1, close - 1));
}

std::string_view KeyName(std::string_view text) { return Trim(text.substr(0, text.find('='))); }

std::string_view RawValue(std::string_view text) {
  std::size_t equals = text.find('=');
  return equals == std::string_view::npos ? std::string_view{} : Trim(text.substr(equals + 1));
}

std::string_view Unquote(std::string_view value) {
  if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// A quick test that rules out most lines of a section before the exact
// one: a line can only hold `key` (trimmed) when, after its leading white
// space, it begins with bytes that equal the key's once folded. They are
// compared from the end, where the names of one file's channels differ most
// often.
bool MayHoldKey(std::string_view text, std::string_view key) {
  std::size_t begin = 0;
  while (begin < text.size() && IsSpace(text[begin])) ++begin;
  if (key.empty()) return begin < text.size() && text[begin] == '=';
  if (text.size() - begin < key.size()) return false;
  for (std::size_t at = key.size(); at-- > 0;) {
    if (FoldAscii(text[begin + at]) != FoldAscii(key[at])) return false;
  }
  return true;
}

// The text of a new key line, ended as the file's lines end.
std::string KeyLine(std::string_view key, std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  return line;
}

}  // namespace

bool NamesMatch(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size();) {
    std::size_t length = CharLengthAt(a, at);
    if (length == 2) {
      if (a.substr(at, 2) != b.substr(at, 2)) return false;
    } else if (FoldAscii(a[at]) != FoldAscii(b[at])) {
      return false;
    }
    at += length;
  }
  return true;
}

std::optional<std::string> FindValue(std::string_view content, std::string_view section,
                                     std::string_view key) {
  return detail::FindValueWith(detail::BestScanPath(), content, section, key);
}

namespace detail {

TextEdit EditValueWith(std::optional<ScanPath> path, std::string_view content,
                       std::string_view section, std::string_view key,
                       std::optional<std::string_view> value) {
  KeyLineSearch search(section, key, path);
  search.Feed(content);
  return search.Edit(value, content.size(), !content.empty() && content.back() == '\n');
}

std::optional<std::string> FindValueLineByLine(std::string_view content, std::string_view section,
                                               std::string_view key) {
  KeyLineSearch search(section, key, std::nullopt);
  search.Feed(content);
  const TextEdit edit = search.Edit(std::nullopt, content.size(), false);
  if (edit.removed == 0) return std::nullopt;
  return std::string(Unquote(RawValue(LineAt(content, edit.start).text)));
}

std::optional<std::string> FindValueWith(ScanPath path, std::string_view content,
                                         std::string_view section, std::string_view key) {
  ValueSearch search(section, key, path);
  search.Feed(content);
  return search.value();
}

}  // namespace detail

// The same rules as KeyLineSearch, looking only at the candidate lines of the
// scan: the first header whose name matches opens the section, the next
// header of any name closes it, and the first line in between whose key
// matches holds the value. An empty key is held by a line that begins with
// "=": no probe for that, every line is looked at.
ValueSearch::ValueSearch(std::string_view section, std::string_view key, detail::ScanPath path)
    : section_(Trim(section)), key_(Trim(key)), path_(path) {}

std::size_t ValueSearch::NextLine(std::string_view piece, std::size_t at) const {
  if (at >= piece.size()) return std::string_view::npos;
  if (phase_ == Phase::kBody && key_.empty()) return at;
  return detail::NextCandidateLine(piece, at,
                                   phase_ == Phase::kSection ? detail::kHeaderProbe
                                                             : detail::LineProbe{key_},
                                   path_);
}

bool ValueSearch::Feed(std::string_view piece) {
  for (std::size_t at = 0; phase_ != Phase::kDone;) {
    at = NextLine(piece, at);
    if (at == std::string_view::npos) return false;
    const Line line = LineAt(piece, at);
    at = line.next;
    const auto name = SectionName(line.text);
    if (phase_ == Phase::kSection) {
      if (name && NamesMatch(*name, section_)) phase_ = Phase::kBody;
    } else if (name) {
      phase_ = Phase::kDone;  // the section ended before the key
    } else if ((!key_.empty() || MayHoldKey(line.text, key_)) &&
               NamesMatch(KeyName(line.text), key_)) {
      // For a key, the exact test alone: a line whose key name matches also
      // passes MayHoldKey, a quick filter whose work the scan's probe has
      // done. The empty key is no probe's, and a blank line has it.
      value_ = std::string(Unquote(RawValue(line.text)));
      phase_ = Phase::kDone;
    }
  }
  return true;
}

// Every command reads the store, so the search walks the lines once, keeps
// no list of them, and stops at the key or at the end of the section: only
// the first section of the name counts, and in it the first matching key.
// A scan passes over the lines that are neither a header nor the key's; none
// of them is blank (a blank line starts with a blank or a control byte,
// which the scan never passes over), so a new key line goes behind them.
KeyLineSearch::KeyLineSearch(std::string_view section, std::string_view key,
                             std::optional<detail::ScanPath> path)
    : section_(section), key_(key), path_(path) {
  wantedSection_ = Trim(section_);
  wantedKey_ = Trim(key_);
}

std::size_t KeyLineSearch::NextLine(std::string_view piece, std::size_t at) const {
  if (at >= piece.size()) return std::string_view::npos;
  // An empty key is held by a line that begins with "=": no probe for that.
  if (!path_ || (appendAt_ && wantedKey_.empty())) return at;
  return detail::NextCandidateLine(
      piece, at, appendAt_ ? detail::LineProbe{wantedKey_} : detail::kHeaderProbe, *path_);
}

bool KeyLineSearch::Feed(std::string_view piece) {
  std::size_t start = 0;
  while (!done_) {
    const std::size_t at = NextLine(piece, start);
    // Lines passed over in the section hold text: the section runs to them.
    if (appendAt_ && (at == std::string_view::npos ? piece.size() : at) > start) {
      appendAt_ = fed_ + (at == std::string_view::npos ? piece.size() : at);
    }
    if (at == std::string_view::npos) break;
    const Line line = LineAt(piece, at);
    start = line.next;
    if (auto name = SectionName(line.text)) {
      if (appendAt_) done_ = true;
      else if (NamesMatch(*name, wantedSection_)) appendAt_ = fed_ + line.next;
    } else if (appendAt_) {
      if (MayHoldKey(line.text, wantedKey_) && NamesMatch(KeyName(line.text), wantedKey_)) {
        keyStart_ = fed_ + line.start;
        keyLine_ = std::string(piece.substr(line.start, line.next - line.start));
        keyTextSize_ = line.text.size();
        done_ = true;
      } else if (!Trim(line.text).empty()) {
        appendAt_ = fed_ + line.next;
      }
    }
  }
  fed_ += piece.size();
  return done_;
}

TextEdit KeyLineSearch::Edit(std::optional<std::string_view> value, std::size_t size,
                             bool endsWithLineFeed) const {
  TextEdit edit;
  if (keyStart_) {
    edit.start = *keyStart_;
    edit.removed = keyLine_.size();
    if (value) {
      // The key keeps the spelling it already has in the file, as on Windows.
      const std::string_view line(keyLine_);
      edit.inserted = KeyLine(KeyName(line.substr(0, keyTextSize_)), *value);
      edit.inserted += line.substr(keyTextSize_);  // its own line end
    }
    return edit;
  }
  if (!value) return edit;  // nothing to remove

  edit.start = appendAt_.value_or(size);
  // The line before gets the line end it lacks: only the text's last line
  // can lack one.
  if (edit.start > 0 && edit.start == size && !endsWithLineFeed) edit.inserted += "\r\n";
  if (!appendAt_) {
    edit.inserted += '[';
    edit.inserted += section_;
    edit.inserted += "]\r\n";
  }
  edit.inserted += KeyLine(key_, *value);
  edit.inserted += "\r\n";
  return edit;
}

TextEdit EditValue(std::string_view content, std::string_view section, std::string_view key,
                   std::optional<std::string_view> value) {
  KeyLineSearch search(section, key);
  search.Feed(content);
  return search.Edit(value, content.size(), !content.empty() && content.back() == '\n');
}

std::string SetValue(std::string_view content, std::string_view section, std::string_view key,
                     std::optional<std::string_view> value) {
  const TextEdit edit = EditValue(content, section, key, value);
  std::string result;
  result.reserve(edit.EditedSize(content));
  result += content.substr(0, edit.start);
  result += edit.inserted;
  result += content.substr(edit.start + edit.removed);
  return result;
}

}  // namespace distance::ini
