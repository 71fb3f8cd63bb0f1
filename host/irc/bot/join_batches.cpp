#include "host/irc/bot/join_batches.h"

#include <charconv>

#include "host/core/ascii.h"

namespace distline::irc {
namespace {

constexpr std::string_view kJoin = "JOIN ";

std::optional<std::size_t> ParseCount(std::string_view text) {
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return count;
}

// Calls `each(key, value)` for the "key:value" items of a comma list such
// as "PRIVMSG:4,JOIN:".
template <typename Each>
void ForEachPair(std::string_view list, Each each) {
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    const auto colon = item.find(':');
    if (colon != std::string_view::npos) each(item.substr(0, colon), item.substr(colon + 1));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
}

// The line being filled: channels with keys first, then the others.
class JoinLine {
 public:
  std::size_t targets() const { return keyed_.size() + plain_.size(); }

  // The line's length with `target` added.
  std::size_t LengthWith(const JoinTarget& target) const {
    JoinLine grown = *this;
    grown.Add(target);
    return grown.Text().size();
  }

  void Add(const JoinTarget& target) {
    if (target.key.empty()) {
      plain_.push_back(target.channel);
    } else {
      keyed_.push_back(target.channel);
      keys_.push_back(target.key);
    }
  }

  std::string Text() const {
    std::string line(kJoin);
    AppendList(line, keyed_);
    if (!keyed_.empty() && !plain_.empty()) line += ',';
    AppendList(line, plain_);
    if (!keys_.empty()) {
      line += ' ';
      AppendList(line, keys_);
    }
    return line;
  }

 private:
  static void AppendList(std::string& line, const std::vector<std::string>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) line += ',';
      line += items[i];
    }
  }

  std::vector<std::string> keyed_;
  std::vector<std::string> plain_;
  std::vector<std::string> keys_;
};

// How many more channels of each CHANLIMIT group the bot may join.
class ChannelRoom {
 public:
  ChannelRoom(const std::vector<ChannelLimit>& limits, const std::vector<std::string>& joined)
      : limits_(limits), used_(limits.size(), 0) {
    for (const auto& channel : joined) Take(channel);
  }

  bool HasRoomFor(std::string_view channel) const {
    const auto group = GroupOf(channel);
    return !group || used_[*group] < limits_[*group].limit;
  }

  void Take(std::string_view channel) {
    if (const auto group = GroupOf(channel)) ++used_[*group];
  }

 private:
  std::optional<std::size_t> GroupOf(std::string_view channel) const {
    if (channel.empty()) return std::nullopt;
    for (std::size_t i = 0; i < limits_.size(); ++i) {
      if (limits_[i].prefixes.find(channel.front()) != std::string::npos) return i;
    }
    return std::nullopt;
  }

  const std::vector<ChannelLimit>& limits_;
  std::vector<std::size_t> used_;
};

// A channel limit (CHANLIMIT, MAXCHANNELS) as a count of channels; none for
// no limit. 0 is no limit too: ngIRCd announces CHANLIMIT=#&+:0 for its
// "MaxJoins = 0". A server that let a client join no channel at all would
// be of no use to a bot; taking the 0 at its word would only leave the bot
// in no channel on a server that means "any number".
std::optional<std::size_t> ChannelCount(std::string_view text) {
  const auto count = ParseCount(text);
  if (count == std::size_t{0}) return std::nullopt;
  return count;
}

}  // namespace

JoinLimits JoinLimitsOf(const ServerSupport& support) {
  JoinLimits limits;
  if (const auto targmax = support.Value("TARGMAX")) {
    ForEachPair(*targmax, [&](std::string_view command, std::string_view count) {
      if (EqualIgnoringAsciiCase(command, "JOIN")) limits.targetsPerLine = ParseCount(count);
    });
  }
  if (limits.targetsPerLine == std::size_t{0}) limits.targetsPerLine.reset();
  if (const auto chanlimit = support.Value("CHANLIMIT")) {
    ForEachPair(*chanlimit, [&](std::string_view prefixes, std::string_view count) {
      if (const auto limit = ChannelCount(count)) {
        limits.channelLimits.push_back({std::string(prefixes), *limit});
      }
    });
  } else if (const auto maxChannels = support.Value("MAXCHANNELS")) {
    // The older token counts every kind of channel together.
    const auto types = support.Value("CHANTYPES");
    if (const auto limit = ChannelCount(*maxChannels)) {
      limits.channelLimits.push_back({types && !types->empty() ? *types : "#&", *limit});
    }
  }
  return limits;
}

JoinPlan PlanJoins(const std::vector<JoinTarget>& targets, const JoinLimits& limits,
                   const std::vector<std::string>& joined) {
  JoinPlan plan;
  ChannelRoom room(limits.channelLimits, joined);
  JoinLine line;
  for (const auto& target : targets) {
    if (!room.HasRoomFor(target.channel)) {
      plan.overLimit.push_back(target.channel);
      continue;
    }
    room.Take(target.channel);
    const bool full = line.targets() > 0 &&
                      (line.LengthWith(target) > limits.lineBytes ||
                       (limits.targetsPerLine && line.targets() >= *limits.targetsPerLine));
    if (full) {
      plan.lines.push_back(line.Text());
      line = JoinLine();
    }
    line.Add(target);
  }
  if (line.targets() > 0) plan.lines.push_back(line.Text());
  return plan;
}

}  // namespace distline::irc
