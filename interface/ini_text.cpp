#include "interface/ini_text.h"

#include <vector>

#include "line/cp932.h"

namespace distance::ini {

namespace {

bool IsSpace(char byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

char FoldAscii(char byte) { return (byte >= 'a' && byte <= 'z') ? char(byte - 'a' + 'A') : byte; }

// One line of the file: where it starts, its text without the line end,
// and where the next line starts.
struct Line {
  std::size_t start;
  std::string_view text;
  std::size_t next;
};

std::vector<Line> SplitLines(std::string_view content) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t newline = content.find('\n', start);
    std::size_t next = newline == std::string_view::npos ? content.size() : newline + 1;
    std::string_view text = content.substr(start, next - start);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines.push_back({start, text, next});
    start = next;
  }
  return lines;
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

// Where a section's lines are, as indexes into the line list.
struct SectionSpan {
  std::size_t header;
  std::size_t end;  // one past its last line
};

std::optional<SectionSpan> FindSection(const std::vector<Line>& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto name = SectionName(lines[i].text);
    if (!name || !NamesMatch(*name, Trim(section))) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !SectionName(lines[end].text)) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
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

std::optional<std::size_t> FindKey(const std::vector<Line>& lines, SectionSpan span,
                                   std::string_view key) {
  const std::string_view wanted = Trim(key);
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    if (!MayHoldKey(lines[i].text, wanted)) continue;
    if (NamesMatch(KeyName(lines[i].text), wanted)) return i;
  }
  return std::nullopt;
}

// The line that starts at `start`, with its line end.
std::string_view LineWithEndAt(std::string_view content, std::size_t start) {
  std::size_t newline = content.find('\n', start);
  std::size_t next = newline == std::string_view::npos ? content.size() : newline + 1;
  return content.substr(start, next - start);
}

std::string_view WithoutLineEnd(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

// The cheap test for a section header: "[" is the first byte after white space.
bool IsHeaderLine(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsSpace(text[begin])) ++begin;
  return begin < text.size() && text[begin] == '[';
}

// The text of a new key line, ended as the file's lines end.
std::string KeyLine(std::string_view key, std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  return line;
}

// Content up to `at`, with a line end added when the line before lacks one.
std::string PrefixEndingInLineBreak(std::string_view content, std::size_t at) {
  std::string result(content.substr(0, at));
  if (!result.empty() && result.back() != '\n') result += "\r\n";
  return result;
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
  // Every command reads the store: one pass over the lines, with no list of
  // them, that stops at the key.
  const std::string_view wantedSection = Trim(section);
  const std::string_view wantedKey = Trim(key);
  bool inSection = false;
  for (std::size_t start = 0; start < content.size();) {
    const std::string_view text = LineWithEndAt(content, start);
    start += text.size();
    if (IsHeaderLine(text)) {
      if (inSection) return std::nullopt;  // only the first section of the name counts
      inSection = NamesMatch(*SectionName(WithoutLineEnd(text)), wantedSection);
    } else if (inSection && MayHoldKey(text, wantedKey)) {
      const std::string_view line = WithoutLineEnd(text);
      if (NamesMatch(KeyName(line), wantedKey)) return std::string(Unquote(RawValue(line)));
    }
  }
  return std::nullopt;
}

std::string SetValue(std::string_view content, std::string_view section, std::string_view key,
                     std::optional<std::string_view> value) {
  const auto lines = SplitLines(content);
  auto span = FindSection(lines, section);
  auto index = span ? FindKey(lines, *span, key) : std::nullopt;

  if (index) {
    const Line& line = lines[*index];
    std::string result(content.substr(0, line.start));
    if (value) {
      // The key keeps the spelling it already has in the file, as on Windows.
      result += KeyLine(KeyName(line.text), *value);
      result += content.substr(line.start + line.text.size(),
                               line.next - line.start - line.text.size());  // its own line end
    }
    result += content.substr(line.next);
    return result;
  }
  if (!value) return std::string(content);

  if (span) {
    // Append after the section's last non-blank line.
    std::size_t last = span->end - 1;
    while (last > span->header && Trim(lines[last].text).empty()) --last;
    std::string result = PrefixEndingInLineBreak(content, lines[last].next);
    result += KeyLine(key, *value) + "\r\n";
    result += content.substr(lines[last].next);
    return result;
  }
  std::string result = PrefixEndingInLineBreak(content, content.size());
  result += '[';
  result += section;
  result += "]\r\n";
  result += KeyLine(key, *value) + "\r\n";
  return result;
}

}  // namespace distance::ini
