/*
 * Holds the English and Japanese word tables, hands one out by language, picks a language from an
 * Accept-Language header, and builds the map title. WordsOf returns the English table for every
 * language other than Japanese.
 */
#include "host/web/page_language.h"

#include <cstdlib>

#include "host/core/ascii.h"

namespace distline::web {
namespace {

// Designated initializers must follow the member order of PageWords, so a new field goes in the
// same place here, in kJapanese and in the struct.
constexpr PageWords kEnglish{
    .htmlLanguage = "en",
    .listTitle = "distline: the maps",
    .listHeading = "Battle maps",
    .noChannel = "No channel shows a map yet.",
    .channelColumn = "channel",
    .charactersColumn = "characters",
    .lastChangeColumn = "last change",
    .byColumn = "by",
    .allMaps = "all maps",
    .lastChange = "last change ",
    .lastChangeBy = " by ",
    .lastChangeEnd = "",
    .whenColumn = "when",
    .whoColumn = "who",
    .whatColumn = "what",
    .mapAfterColumn = "map after",
    .topicSetByHand = "set the topic",
    .emptyMap = "(the map is empty)",
    .mapOf = "map of ",
    .channelFirst = false,
    .notFoundTitle = "distline: not found",
    .notFoundHeading = "Not found",
    .notFoundText = "No map is shown here.",
    .asOfLoading = "as of loading",
    .live = "live",
    .reconnecting = "reconnecting",
    .gone = "no longer shown",
    .turnOrder = "Turn order",
    .roundBefore = "Round ",
    .roundAfter = "",
    .actsNow = "acts now",
};

constexpr PageWords kJapanese{
    .htmlLanguage = "ja",
    .listTitle = "distline: 戦闘マップ",
    .listHeading = "戦闘マップ",
    .noChannel = "マップを表示しているチャンネルはまだありません。",
    .channelColumn = "チャンネル",
    .charactersColumn = "キャラクター",
    .lastChangeColumn = "最終変更",
    .byColumn = "変更した人",
    .allMaps = "すべてのマップ",
    .lastChange = "最終変更 ",
    .lastChangeBy = "（",
    .lastChangeEnd = "）",
    .whenColumn = "日時",
    .whoColumn = "変更した人",
    .whatColumn = "操作",
    .mapAfterColumn = "変更後のマップ",
    .topicSetByHand = "トピックを直接設定",
    .emptyMap = "（マップは空です）",
    .mapOf = " のマップ",
    .channelFirst = true,
    .notFoundTitle = "distline: 見つかりません",
    .notFoundHeading = "見つかりません",
    .notFoundText = "ここに表示するマップはありません。",
    .asOfLoading = "読み込み時点",
    .live = "ライブ",
    .reconnecting = "再接続中",
    .gone = "表示されていません",
    .turnOrder = "手番の順",
    .roundBefore = "第",
    .roundAfter = "ラウンド",
    .actsNow = "手番",
};

// The weight of one entry ("en-US;q=0.9" -> 0.9); 1 without one.
double Weight(std::string_view parameters) {
  // The text after "q=" is read as a number, at most 5 characters: ";q=0.75" gives 0.75. Text that
  // is not a number gives 0, and such an entry can never win.
  const auto q = parameters.find("q=");
  if (q == std::string_view::npos) return 1.0;
  const std::string number(parameters.substr(q + 2, 5));
  return std::strtod(number.c_str(), nullptr);
}

// Only spaces and tabs at either end are removed.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

const PageWords& WordsOf(Language language) {
  return language == Language::Japanese ? kJapanese : kEnglish;
}

// bestWeight starts at 0, so an entry with q=0 is never chosen, and English is returned when no
// entry names a language that LanguageNamed knows. Example "ja,en-US;q=0.9": "ja" has weight 1 and
// becomes best; "en" at 0.9 is not above 1, so Japanese is returned.
Language PreferredLanguage(std::string_view acceptLanguage) {
  Language best = Language::English;
  double bestWeight = 0;
  while (!acceptLanguage.empty()) {
    // The position of the comma, or the end of the text for the last entry.
    const auto comma = std::min(acceptLanguage.find(','), acceptLanguage.size());
    const std::string_view entry = acceptLanguage.substr(0, comma);
    // The min keeps the last entry, which has no comma, from removing past the end.
    acceptLanguage.remove_prefix(std::min(comma + 1, acceptLanguage.size()));
    // Without parameters the semicolon sits at the end, so the substring given to Weight is empty
    // and the weight is 1.
    const auto semicolon = std::min(entry.find(';'), entry.size());
    const std::string tag = AsciiLower(Trimmed(entry.substr(0, semicolon)));
    // Only the primary subtag counts: "en-us" gives "en", and a tag without a hyphen is kept
    // whole.
    const std::string primary = tag.substr(0, tag.find('-'));
    const auto language = LanguageNamed(primary);
    const double weight = Weight(entry.substr(semicolon));
    // The first of equal weights wins, as the reader listed it first.
    if (language && weight > bestWeight) {
      best = *language;
      bestWeight = weight;
    }
  }
  return best;
}

// English gives "map of #room"; Japanese, where channelFirst is set, gives "#room のマップ".
std::string MapTitle(std::string_view channel, Language language) {
  const PageWords& words = WordsOf(language);
  return words.channelFirst ? std::string(channel) + std::string(words.mapOf)
                            : std::string(words.mapOf) + std::string(channel);
}

}  // namespace distline::web
