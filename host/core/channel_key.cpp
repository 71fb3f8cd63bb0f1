#include "host/core/channel_key.h"

namespace distline {

std::optional<std::string> StoreKeyProblem(std::string_view channel) {
  if (channel.find_first_of("\r\n") != std::string_view::npos) return "it holds a line break";
  if (channel.find('=') != std::string_view::npos) return "it holds \"=\"";
  if (channel.empty()) return std::nullopt;
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  if (kWhiteSpace.find(channel.front()) != std::string_view::npos ||
      kWhiteSpace.find(channel.back()) != std::string_view::npos) {
    return "it begins or ends with white space";
  }
  if (channel.front() == '[') return "it begins with \"[\"";
  if (channel.front() == ';') return "it begins with \";\"";
  return std::nullopt;
}

}  // namespace distline
