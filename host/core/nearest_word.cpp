#include "host/core/nearest_word.h"

#include <algorithm>
#include <cstddef>

#include "host/core/ascii.h"

namespace distline {
namespace {

constexpr std::size_t kMostSlips = 2;
// Longer than any command word by far: no slip, and not worth comparing.
constexpr std::size_t kLongestTyped = 64;

// The characters of a word: each UTF-8 sequence one item, ASCII letters
// folded to lower case. A stray byte counts as a character of its own.
std::vector<std::string> Characters(std::string_view word) {
  std::vector<std::string> characters;
  const std::string lower = AsciiLower(word);
  for (std::size_t at = 0; at < lower.size();) {
    std::size_t length = 1;
    while (at + length < lower.size() &&
           (static_cast<unsigned char>(lower[at + length]) & 0xC0) == 0x80) {
      ++length;
    }
    characters.push_back(lower.substr(at, length));
    at += length;
  }
  return characters;
}

// Slips between two words: characters left out, added, changed, or two
// neighbours swapped (the optimal string alignment distance).
std::size_t Slips(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> NearestWord(std::string_view typed,
                                       const std::vector<std::string>& words) {
  const auto typedCharacters = Characters(typed.substr(0, kLongestTyped * 4 + 1));
  if (typedCharacters.size() > kLongestTyped) return std::nullopt;
  std::optional<std::string> nearest;
  std::size_t fewest = kMostSlips + 1;
  for (const std::string& word : words) {
    const std::size_t slips = Slips(typedCharacters, Characters(word));
    if (slips == 0) return std::nullopt;
    if (slips < fewest && slips * 3 <= typedCharacters.size()) {
      fewest = slips;
      nearest = word;
    }
  }
  return nearest;
}

}  // namespace distline
