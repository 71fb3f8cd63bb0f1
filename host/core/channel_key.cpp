/*
 * Checks a channel name against the store's key rule, and words the first fault found in English
 * for logs and settings errors.
 */
#include "host/core/channel_key.h"

#include "host/core/text_catalogue.h"

namespace distline {

std::optional<ChannelKeyFault> FindChannelKeyFault(std::string_view channel) {
  // The tests run in a fixed order, so a name with several faults reports the first one found:
  // "[a=" gives Equals.
  if (channel.find_first_of("\r\n") != std::string_view::npos) return ChannelKeyFault::LineBreak;
  if (channel.find('=') != std::string_view::npos) return ChannelKeyFault::Equals;
  // An empty name passes, and returning here keeps front() and back() below from reading an empty
  // view.
  if (channel.empty()) return std::nullopt;
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  if (kWhiteSpace.find(channel.front()) != std::string_view::npos ||
      kWhiteSpace.find(channel.back()) != std::string_view::npos) {
    return ChannelKeyFault::EdgeBlank;
  }
  if (channel.front() == '[') return ChannelKeyFault::OpensSection;
  if (channel.front() == ';') return ChannelKeyFault::OpensComment;
  return std::nullopt;
}

std::optional<std::string> StoreKeyProblem(std::string_view channel) {
  const auto fault = FindChannelKeyFault(channel);
  if (!fault) return std::nullopt;
  return ChannelKeyText(*fault, Language::English);
}

}  // namespace distline
