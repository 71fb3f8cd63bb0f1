// Packs the channels the bot joins into as few JOIN lines as the server
// allows, so that a bot in fifty channels is in all of them after a few
// lines through the flood queue instead of fifty:
//
//   JOIN #a,#b,#c                 three channels, no keys
//   JOIN #locked,#a,#b key1       keys stand for the first channels, in order
//
// The limits: an IRC line holds 512 bytes with its CR LF; a server may cap
// the targets of one JOIN (TARGMAX=JOIN:n in RPL_ISUPPORT) and the channels
// a user is in (CHANLIMIT=#&:50, or the older MAXCHANNELS=50). A channel
// beyond CHANLIMIT would only be refused, so it is not sent but returned,
// for the bot to report.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/irc/wire/isupport.h"

namespace distline::irc {

// One channel to join, as it goes on the wire. Neither holds a blank, a
// comma or a control byte (the settings and the invitation checks see to
// that); an empty key is no key.
struct JoinTarget {
  std::string channel;
  std::string key;
};

// How many channels of some kinds a user may be in: CHANLIMIT=#&:50 is
// {"#&", 50}. No limit is no entry, and neither is a limit of 0
// (CHANLIMIT=#&+:0), which servers announce for "no limit".
struct ChannelLimit {
  std::string prefixes;
  std::size_t limit;
};

struct JoinLimits {
  std::size_t lineBytes = 510;                  // without CR LF
  std::optional<std::size_t> targetsPerLine;    // TARGMAX for JOIN; none: any
  std::vector<ChannelLimit> channelLimits;      // CHANLIMIT
};

// The limits the server announced; defaults where it said nothing.
// Example: TARGMAX=PRIVMSG:4,JOIN:5 CHANLIMIT=#:20,&:
//          -> {510, 5, {{"#", 20}}}   ("&:" with no number: no limit)
//          CHANLIMIT=#&+:0 -> no channel limit
JoinLimits JoinLimitsOf(const ServerSupport& support);

struct JoinPlan {
  std::vector<std::string> lines;        // "JOIN #a,#b", without CR LF
  std::vector<std::string> overLimit;    // channels CHANLIMIT leaves no room for
};

// The JOIN lines for `targets`, in their order as far as keys allow (within
// a line the channels with keys come first, since keys are matched to
// channels by position). `joined` are the channels the bot is in already,
// which count against CHANLIMIT. A target too long for any line goes on a
// line of its own, for the server to answer.
JoinPlan PlanJoins(const std::vector<JoinTarget>& targets, const JoinLimits& limits,
                   const std::vector<std::string>& joined = {});

}  // namespace distline::irc
