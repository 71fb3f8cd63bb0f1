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

}  // namespace distline
