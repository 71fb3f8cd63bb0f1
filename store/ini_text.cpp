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

// What one pass over the file finds of a key: its line, and where a new
// key line would go when the section exists (behind its last non-blank line).
struct KeySearch {
  std::optional<Line> keyLine;
  std::optional<std::size_t> appendAt;
};

// Every command reads the store, so the lookup walks the lines once, keeps
// no list of them, and stops at the key or at the end of the section: only
// the first section of the name counts, and in it the first matching key.
KeySearch SearchKey(std::string_view content, std::string_view section, std::string_view key) {
  const std::string_view wantedSection = Trim(section);
  const std::string_view wantedKey = Trim(key);
  KeySearch found;
  for (std::size_t start = 0; start < content.size();) {
    const Line line = LineAt(content, start);
    start = line.next;
    if (auto name = SectionName(line.text)) {
      if (found.appendAt) break;
      if (NamesMatch(*name, wantedSection)) found.appendAt = line.next;
    } else if (found.appendAt) {
      if (MayHoldKey(line.text, wantedKey) && NamesMatch(KeyName(line.text), wantedKey)) {
        found.keyLine = line;
        break;
      }
      if (!Trim(line.text).empty()) found.appendAt = line.next;
    }
  }
  return found;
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

std::optional<std::string> FindValueLineByLine(std::string_view content, std::string_view section,
                                               std::string_view key) {
  const KeySearch found = SearchKey(content, section, key);
  if (!found.keyLine) return std::nullopt;
  return std::string(Unquote(RawValue(found.keyLine->text)));
}

// The same rules as SearchKey, looking only at the candidate lines of the
// scan: the first header whose name matches opens the section, the next
// header of any name closes it, and the first line in between whose key
// matches holds the value.
std::optional<std::string> FindValueWith(ScanPath path, std::string_view content,
                                         std::string_view section, std::string_view key) {
  const std::string_view wantedSection = Trim(section);
  const std::string_view wantedKey = Trim(key);
  // An empty key is held by a line that begins with "=": no probe for that.
  if (wantedKey.empty()) return FindValueLineByLine(content, section, key);

  std::optional<std::size_t> body;
  for (std::size_t at = 0;
       (at = NextCandidateLine(content, at, kHeaderProbe, path)) != std::string_view::npos;) {
    const Line line = LineAt(content, at);
    if (auto name = SectionName(line.text); name && NamesMatch(*name, wantedSection)) {
      body = line.next;
      break;
    }
    at = line.next;
  }
  if (!body) return std::nullopt;

  const LineProbe probe{wantedKey};
  for (std::size_t at = *body;
       (at = NextCandidateLine(content, at, probe, path)) != std::string_view::npos;) {
    const Line line = LineAt(content, at);
    if (SectionName(line.text)) return std::nullopt;  // the section ended before the key
    // The exact test alone: a line whose key name matches also passes
    // MayHoldKey, a quick filter whose work the scan's probe has done.
    if (NamesMatch(KeyName(line.text), wantedKey)) {
      return std::string(Unquote(RawValue(line.text)));
    }
    at = line.next;
  }
  return std::nullopt;
}

}  // namespace detail

TextEdit EditValue(std::string_view content, std::string_view section, std::string_view key,
                   std::optional<std::string_view> value) {
  const KeySearch found = SearchKey(content, section, key);
  TextEdit edit;
  if (found.keyLine) {
    const Line& line = *found.keyLine;
    edit.start = line.start;
    edit.removed = line.next - line.start;
    if (value) {
      // The key keeps the spelling it already has in the file, as on Windows.
      edit.inserted = KeyLine(KeyName(line.text), *value);
      edit.inserted += content.substr(line.start + line.text.size(),
                                      line.next - line.start - line.text.size());  // its own line end
    }
    return edit;
  }
  if (!value) return edit;  // nothing to remove

  edit.start = found.appendAt.value_or(content.size());
  // The line before gets the line end it lacks.
  if (edit.start > 0 && content[edit.start - 1] != '\n') edit.inserted += "\r\n";
  if (!found.appendAt) {
    edit.inserted += '[';
    edit.inserted += section;
    edit.inserted += "]\r\n";
  }
  edit.inserted += KeyLine(key, *value);
  edit.inserted += "\r\n";
  return edit;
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
