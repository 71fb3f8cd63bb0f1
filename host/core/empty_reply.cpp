#include "host/core/empty_reply.h"

#include "distance.h"

namespace distline {
namespace {

std::size_t CountWords(std::string_view text) {
  std::size_t words = 0;
  for (std::size_t at = text.find_first_not_of(' '); at != std::string_view::npos;
       at = text.find_first_not_of(' ', text.find(' ', at))) {
    ++words;
  }
  return words;
}

// No command makes its reply more than twice as long as what it starts from
// (the map and the argument word) plus a few gaps of ten digits; a reply
// that could not reach the buffer's size was not cut for being too long.
constexpr std::size_t kGrowthSlack = 64;

}  // namespace

EmptyReplyCause FindEmptyReplyCause(std::string_view commandText, std::size_t mapBytes) {
  if (CountWords(commandText) < 3) return EmptyReplyCause::TextTooShort;
  const std::size_t mostPossible = 2 * (commandText.size() + mapBytes) + kGrowthSlack;
  return mostPossible >= DISTANCE_REPLY_SIZE ? EmptyReplyCause::ResultTooLong
                                             : EmptyReplyCause::NoAnswer;
}

std::string EmptyReplyText(EmptyReplyCause cause, Language language) {
  const bool ja = language == Language::Japanese;
  const std::string limit = std::to_string(DISTANCE_REPLY_SIZE - 1);
  switch (cause) {
    case EmptyReplyCause::TextTooShort:
      return ja ? "結果がありません: コマンドの文が短すぎます (ニック、チャンネル、コマンドの三語が要ります)"
                : "No result: the command text is too short (it needs nick, channel and command)";
    case EmptyReplyCause::ResultTooLong:
      return ja ? "結果がありません: 長すぎてライブラリの返答 (" + limit + " バイト) に収まりません"
                : "No result: it would not fit the library's reply of " + limit + " bytes";
    case EmptyReplyCause::NoAnswer:
      break;
  }
  return ja ? "結果がありません: ライブラリが何も答えませんでした"
            : "No result: the library gave no answer";
}

}  // namespace distline
