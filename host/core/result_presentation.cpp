/*
 * Turns one CommandResult into the ordered list of Outputs a host delivers. PresentResult switches
 * on the result's kind and appends to an Outputs collector, which prefixes every log line with who
 * typed what where, taken from the PresentationContext. Library replies go through PresentReply
 * and turn-order changes through PresentTurnChange. Refusals and unsendable commands are rendered
 * twice, once in the player's language for the notice and once in English for the log.
 */
#include "host/core/result_presentation.h"

#include "host/core/help_text.h"
#include "host/core/query_answer.h"
#include "host/core/text_catalogue.h"
#include "host/core/text_catalogue_turns.h"
#include "host/core/topic.h"

namespace distline {
namespace {

// The outputs of one result as they are gathered.
class Outputs {
 public:
  // Keeps a reference to the context, so the context must outlive the collector; in PresentResult
  // both live for the one call.
  explicit Outputs(const PresentationContext& context) : context_(context) {}

  void Add(OutputKind kind, OutputRole role, std::string text, std::string libraryLine = {}) {
    outputs_.push_back({kind, role, std::move(text), std::move(libraryLine)});
  }
  // Valid only right after an Add; the Map case uses it to set `order`, which Add takes no
  // argument for.
  Output& Last() { return outputs_.back(); }
  void Player(OutputRole role, std::string text, std::string libraryLine = {}) {
    Add(OutputKind::PlayerNotice, role, std::move(text), std::move(libraryLine));
  }

  // "gm in #room: !left,2,Bob"
  std::string Who() const {
    return std::string(context_.nick) + " in " + std::string(context_.channel) + ": " +
           std::string(context_.typedWord);
  }
  // Called before any channel or player output of the same result, so the Ran line leads the list.
  void LogRan(CommandExport command) {
    Add(OutputKind::Log, OutputRole::Ran, Who() + " -> " + std::string(ExportName(command)));
  }
  // The player is told why in their language; the log says it in English.
  void NotRun(OutputRole role, const std::string& told, const std::string& englishWhy) {
    // The log line goes in before the player's notice, keeping the log first here too.
    Add(OutputKind::Log, OutputRole::Refused, Who() + " refused: " + englishWhy);
    Player(role, told);
  }

  // Moves the list out; the collector is not used after this.
  std::vector<Output> Take() { return std::move(outputs_); }

 private:
  const PresentationContext& context_;
  std::vector<Output> outputs_;
};

// Only Dist and Range count as queries: their notices become Answer outputs, and every other
// command's notice becomes a LibraryNotice.
bool IsQuery(CommandExport command) {
  return command == CommandExport::Dist || command == CommandExport::Range;
}

// The answer to a query as the players read it, with marks the network
// carries; the library's own text when it does not read as one.
std::string PresentedAnswer(const CommandResult& result, const PresentationContext& context) {
  const std::string_view text = result.reply.TextUtf8();
  // A nullopt means the text does not read as an answer, and the library's own words go out
  // unchanged.
  auto answer =
      PresentQueryAnswer(result.command, result.commandTextCp932, text, context.language);
  if (!answer) return std::string(text);
  // An empty `carries` means everything is carried, so no second try is made; otherwise an answer
  // whose marks the network rejects is presented again with plain marks.
  if (context.carries && !context.carries(*answer)) {
    answer = PresentQueryAnswer(result.command, result.commandTextCp932, text, context.language,
                                /*plainMarks=*/true);
  }
  // If the plain form cannot be presented either, the library's text stands.
  return answer.value_or(std::string(text));
}

// A reply that is no new line: the answer to a query for the channel, or
// for the player why there is none.
void PresentReply(const CommandResult& result, const PresentationContext& context,
                  Outputs& outputs) {
  const Reply& reply = result.reply;
  // The command ran whatever it answered, so even an empty or unreadable reply is logged as Ran.
  outputs.LogRan(result.command);
  if (reply.kind == ReplyKind::Nothing) {
    outputs.Player(OutputRole::NoResult, EmptyReplyText(result.emptyCause, context.language));
    return;
  }
  // A problem means the UTF-8 line holds "?" for bytes that are not CP932, so nothing goes to the
  // channel; the player gets a notice, with the "?"-filled line attached as libraryLine.
  if (!reply.problem.empty()) {
    outputs.Add(OutputKind::Log, OutputRole::Trouble,
                "the library answered bytes that are not CP932: " + reply.problem);
    outputs.Player(OutputRole::NoResult, UnsendableReplyNotice(context.language, "UTF-8"),
                   reply.utf8);
    return;
  }
  if (reply.kind == ReplyKind::Notice) {
    // The answer to a query is chatter that gives way to moves; a notice
    // about a move is not.
    if (IsQuery(result.command)) {
      outputs.Add(OutputKind::ChannelNotice, OutputRole::Answer, PresentedAnswer(result, context),
                  reply.utf8);
    } else {
      outputs.Add(OutputKind::ChannelNotice, OutputRole::LibraryNotice,
                  std::string(reply.TextUtf8()), reply.utf8);
    }
    return;
  }
  // Any other kind, a Topic or an Unknown verb, goes only to the log, naming the verb as read from
  // the CP932 line.
  outputs.Add(OutputKind::Log, OutputRole::Trouble,
              "the library answered an unknown line: " + std::string(SplitReply(reply.cp932).verb),
              reply.utf8);
}

// What the player reads of a command that was not sent for a word the
// command text cannot hold, and the same in English for the log.
std::string UnusableText(const CommandResult& result, const PresentationContext& context,
                         Language language) {
  // A channel fault wins over the word's problem; either one is wrapped in the same not-sent text.
  return NotSentText(result.channelFault
                         ? UnstorableChannelText(context.channel, *result.channelFault, language)
                         : UnusableWordText(result.problem, language),
                     language);
}

std::string UnmappableText(const CommandResult& result, const PresentationContext& context,
                           Language language) {
  const std::string detail = DescribeEncodingProblem(result.unmappable, language);
  // A console words it as "not sent: …"; a chat host gets the unmappable-input notice instead.
  return context.host == HostKind::Console ? NotSentText(detail, language)
                                           : UnmappableInputNotice(language, detail);
}

// The two words are kept in the caller's strings rather than in temporaries, so whatever the
// TurnWords keeps of them stays valid through the caller's use.
TurnWords WordsOf(const TriggerTable& triggers, Language language, std::string& order,
                  std::string& next) {
  order = WordFor(triggers, Action::Order, language);
  next = WordFor(triggers, Action::Next, language);
  return {order, next};
}

// What the channel and the player are told of a change of the turn order.
void PresentTurnChange(const TurnChange& change, const TriggerTable& triggers,
                       Language language, Outputs& outputs) {
  // An ended fight wins over a passed turn. A pass is announced only when `after` reads as an
  // order; otherwise the channel hears nothing of the change.
  if (change.ended) {
    outputs.Add(OutputKind::ChannelNotice, OutputRole::TurnNotice,
                FightEndedText(change.endedRound, WordFor(triggers, Action::Undo, language),
                               language));
  } else if (const auto order = OrderFromText(change.after); order && change.passed) {
    outputs.Add(OutputKind::ChannelNotice, OutputRole::TurnNotice,
                TurnPassNotice(order->round, order->ActingLabel(), change.players, language));
  }
  // Checked apart from the channel notice: players added outside the order are told privately,
  // with the order word.
  if (!change.addedOutside.empty()) {
    outputs.Player(OutputRole::Told,
                   AddedOutsideOrderText(change.addedOutside,
                                         WordFor(triggers, Action::Order, language), language));
  }
}

std::string TurnAwareRefusalText(const Refusal& refusal, const TriggerTable& triggers,
                                 Language language) {
  // A refusal with no turn part uses the ordinary refusal text.
  if (!refusal.turn) return RefusalText(refusal, triggers, language);
  std::string order;
  std::string next;
  return TurnRefusalText(*refusal.turn, WordsOf(triggers, language, order, next), language);
}

}  // namespace

std::vector<Output> PresentResult(const CommandResult& result, const TriggerTable& triggers,
                                  const PresentationContext& context) {
  Outputs outputs(context);
  const Language language = context.language;
  switch (result.kind) {
    case CommandResult::Kind::NoTrigger:
    case CommandResult::Kind::HostOwn:
      // Only a host that gives a help word, such as a console, answers a non-command; in a chat
      // channel the result is an empty list.
      if (context.noCommandHelpWord) {
        outputs.Player(OutputRole::NotRun,
                       NoCommandText(FirstField(context.typedWord), *context.noCommandHelpWord,
                                     language, context.noCommandNearest));
      }
      break;
    case CommandResult::Kind::Help:
      // One PlayerNotice per help item, the heading first.
      for (std::string& item : HelpItems(triggers, language)) {
        outputs.Player(OutputRole::Help, std::move(item));
      }
      break;
    case CommandResult::Kind::Map:
      outputs.Add(OutputKind::ChannelNotice, OutputRole::Map, result.map);
      // The map's turn order rides on the same output, to be drawn under the picture.
      outputs.Last().order = result.mapOrder;
      break;
    case CommandResult::Kind::Answered:
      for (const std::string& line : result.answer) outputs.Player(OutputRole::Told, line);
      break;
    case CommandResult::Kind::Refused:
      // A Refused result must carry its refusal: it is dereferenced for both the player's text and
      // the English log text.
      outputs.NotRun(OutputRole::NotRun, TurnAwareRefusalText(*result.refusal, triggers, language),
                     TurnAwareRefusalText(*result.refusal, triggers, Language::English));
      break;
    case CommandResult::Kind::Unmappable:
      outputs.NotRun(OutputRole::NotRun, UnmappableText(result, context, language),
                     UnmappableText(result, context, Language::English));
      break;
    case CommandResult::Kind::Unusable:
      outputs.NotRun(OutputRole::NotRun, UnusableText(result, context, language),
                     UnusableText(result, context, Language::English));
      break;
    case CommandResult::Kind::Withheld: {
      // The reply's text is the map that ran but was not published, passed to WithheldText
      // together with the set word.
      const std::string_view line = result.reply.TextUtf8();
      outputs.NotRun(
          OutputRole::Withheld,
          WithheldText(result.withheld, line, SetWordFor(triggers, language), language),
          WithheldText(result.withheld, line, SetWordFor(triggers, Language::English),
                       Language::English));
      break;
    }
    case CommandResult::Kind::Publish:
      outputs.LogRan(result.command);
      // The Topic goes in before any turn notice, matching TurnNotice's rule that it follows the
      // Topic of the change that made it.
      outputs.Add(OutputKind::Topic, OutputRole::NewMap, result.topic);
      if (result.turn) PresentTurnChange(*result.turn, triggers, language, outputs);
      break;
    case CommandResult::Kind::Replied:
      PresentReply(result, context, outputs);
      break;
  }
  return outputs.Take();
}

}  // namespace distline
