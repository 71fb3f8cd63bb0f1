/*
 * Builds the trigger-word help from the trigger table and the action catalogue. HelpLines and
 * SessionHelpLines pad each line by display width so the summaries start in one column. HelpItems
 * makes short channel items with a heading first, and JoinToFit packs such items into lines under
 * a byte bound. WordsInLanguage orders each action's words, so the first word shown is in the
 * help's language.
 */
#include "host/core/help_text.h"

#include <algorithm>

#include "host/core/display_width.h"
#include "host/core/text_catalogue.h"

namespace distline {
namespace {

// Where the console's summaries start, so that they line up.
constexpr int kHelpColumn = 28;

std::string_view SummaryOf(const ActionInfo& info, Language language) {
  return language == Language::Japanese ? info.summaryJapanese : info.summary;
}

// " (also #左, !l)" for the words after the first; "" when there are none.
std::string OtherWords(const std::vector<std::string>& words, Language language) {
  if (words.size() < 2) return "";
  std::string text = language == Language::Japanese ? " (別名 " : " (also ";
  for (std::size_t i = 1; i < words.size(); ++i) text += (i == 1 ? "" : ", ") + words[i];
  return text + ")";
}

bool IsAscii(std::string_view word) {
  return std::all_of(word.begin(), word.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The action's words, those of the help's language first: a Japanese
// help leads with #左, an English one with !left.
std::vector<std::string> WordsInLanguage(const TriggerTable& triggers, Action action,
                                         Language language) {
  auto words = triggers.WordsFor(action);
  // stable_partition keeps the table's own order within each group. A word counts as English only
  // when every byte is ASCII, so "#左" falls in the Japanese group.
  std::stable_partition(words.begin(), words.end(), [&](const std::string& word) {
    return IsAscii(word) == (language == Language::English);
  });
  return words;
}

}  // namespace

std::string HelpLines(const TriggerTable& triggers, Language language) {
  std::string help;
  for (const auto& info : AllActions()) {
    const auto words = WordsInLanguage(triggers, info.action, language);
    if (words.empty()) continue;
    std::string line =
        "  " + words.front() +
        std::string(language == Language::Japanese ? info.argumentsJapanese : info.arguments);
    // The padding counts display columns, not bytes, so wide characters still line up. A 22-column
    // line gets 6 spaces. A line already past column 28 still gets one space, from the max with 1.
    line.append(static_cast<std::size_t>(std::max(1, kHelpColumn - DisplayWidth(line))), ' ');
    line += SummaryOf(info, language);
    if (!info.example.empty()) {
      line += (language == Language::Japanese ? "、例 " : ", e.g. ") + words.front() +
              std::string(info.example);
    }
    help += line + OtherWords(words, language) + "\n";
  }
  return help;
}

std::string SessionHelpLines(Language language) {
  std::string help;
  for (const auto& info : SessionWords()) {
    std::string line = "  " + std::string(info.words.front()) + std::string(info.arguments);
    line.append(static_cast<std::size_t>(std::max(1, kHelpColumn - DisplayWidth(line))), ' ');
    line += language == Language::Japanese ? info.summaryJapanese : info.summary;
    help += line + "\n";
  }
  return help;
}

std::vector<std::string> HelpItems(const TriggerTable& triggers, Language language) {
  std::vector<std::string> items;
  for (const auto& info : AllActions()) {
    const auto words = WordsInLanguage(triggers, info.action, language);
    if (words.empty()) continue;
    items.push_back(words.front() + std::string(info.example) + ": " +
                    std::string(SummaryOf(info, language)) + OtherWords(words, language));
  }
  // The heading goes in only when some action has a word, so a table with no words gives an empty
  // list.
  if (!items.empty()) items.insert(items.begin(), HelpHeading(language));
  return items;
}

std::vector<std::string> JoinToFit(const std::vector<std::string>& items,
                                   std::string_view separator, std::size_t maxBytes,
                                   const SentSize& size) {
  // Without a size function this is the UTF-8 byte length. A function that returns SIZE_MAX makes
  // every join with that text fail to fit.
  const auto sizeOf = [&size](const std::string& text) {
    return size ? size(text) : text.size();
  };
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& item : items) {
    std::string joined = line.empty() ? item : line + std::string(separator) + item;
    // The first item on a line is never measured against the bound, so an item longer than
    // maxBytes stands alone instead of being dropped. Example: {"aa","bb","cc"} with " | " and 7:
    // "aa | bb" is 7 bytes and stays, but "aa | bb | cc" is 12 bytes, so "cc" starts the next
    // line.
    if (!line.empty() && sizeOf(joined) > maxBytes) {
      lines.push_back(std::move(line));
      joined = item;
    }
    line = std::move(joined);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace distline
