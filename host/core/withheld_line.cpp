/*
 * Builds the notices, in Japanese or English, that explain why a command's line was withheld from
 * the topic, and the notice for a map the store could not keep.
 */
#include "host/core/withheld_line.h"

namespace distline {

std::string WithheldText(Withheld why, std::string_view lineUtf8, Language language) {
  const bool ja = language == Language::Japanese;
  switch (why) {
    case Withheld::NoMap:
      return ja ? "このチャンネルには距離線がありません。!set,A-5m-B のように始めてください"
                : "No map here: start one with !set,A-5m-B";
    case Withheld::EmptyMap:
      return ja ? "距離線が空になるため、トピックはそのままにします。新しく始めるには !set,A-5m-B"
                : "That would leave the map empty, so the topic stays: start a new one with "
                  "!set,A-5m-B";
    case Withheld::Unchanged:
      return ja ? "距離線は変わりません" : "Nothing changed: the map stays as it is";
    case Withheld::OneLabel:
      // OneLabel leaves the switch because only its notice quotes the withheld line, so it needs
      // the line copied.
      break;
  }
  const std::string line(lineUtf8);
  return ja ? "ラベルが一つだけの距離線 (" + line +
                  ") は次のコマンドに引き継がれないため、トピックはそのままにします。"
                  "!set,A-5m-B のように二つ以上で始めてください"
            : "A map of one label (" + line +
                  ") is not kept for the next command, so the topic stays: start a map of "
                  "two, e.g. !set,A-5m-B";
}

std::string NotStoredText(std::string_view cause, Language language) {
  std::string text = language == Language::Japanese ? "距離線を保存できませんでした"
                                                    : "the map could not be stored";
  // An empty cause adds nothing; otherwise the cause follows the sentence in parentheses.
  if (!cause.empty()) text += " (" + std::string(cause) + ")";
  return text;
}

}  // namespace distline
