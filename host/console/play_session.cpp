#include "host/console/play_session.h"

#include <unistd.h>

#include <iostream>

#include "host/console/input_line.h"
#include "host/console/line_editor.h"
#include "host/console/line_picture.h"
#include "host/console/play_input.h"
#include "host/console/terminal_width.h"
#include "host/core/blanks_for_commas.h"
#include "host/core/channel_key.h"
#include "host/core/help_text.h"
#include "host/core/map_lines.h"
#include "host/core/text_catalogue.h"
#include "host/core/text_catalogue_turns.h"

namespace distline {
namespace {

class PlaySession {
 public:
  PlaySession(LocalChannels& channels, const PlayOptions& options)
      : channels_(channels),
        options_(options),
        language_(channels.language()),
        nick_(options.nick),
        channel_(options.channel) {}

  int Run() {
    Greet();
    LineEditor editor("distline");
    while (const auto line = editor.ReadLine(nick_ + "@" + channel_ + "> ")) {
      if (!Handle(ReadPlayInput(*line))) break;
    }
    // Ctrl-C or Ctrl-D leave the cursor behind the prompt.
    std::cout << (isatty(STDIN_FILENO) ? "\n" : "") << ByeText(language_) << "\n";
    WriteHistory(true);
    return 0;
  }

 private:
  // Returns false when the session should end.
  bool Handle(const PlayInput& input) {
    switch (input.kind) {
      case PlayInput::Kind::Nothing:
        return true;
      case PlayInput::Kind::Help:
        std::cout << PlayHelp(channels_.triggers(), language_);
        return true;
      case PlayInput::Kind::Show:
        ShowStoredLine();
        return true;
      case PlayInput::Kind::Nick:
        ChangeNick(input);
        return true;
      case PlayInput::Kind::Channel:
        ChangeChannel(input);
        return true;
      case PlayInput::Kind::Quit:
        return false;
      case PlayInput::Kind::Message:
        Send(input);
        return true;
      case PlayInput::Kind::TooLong:
        std::cout << LineTooLongText(kLongestInputLine, language_) << "\n";
        return true;
    }
    return true;
  }

  void Greet() {
    std::cout << BannerText(channel_, nick_, options_.storeFile, language_);
    ShowStoredLine();
    TellStoredLine();
  }

  // The web page learns the line a channel has before anybody moves.
  void TellStoredLine() {
    if (!options_.topicShown) return;
    try {
      options_.topicShown(Shown(ShownTopic::Source::Found, channels_.StoredLine(nick_, channel_),
                                "", ""));
    } catch (const std::exception&) {
      // ShowStoredLine said why already.
    }
  }

  // The console plays the server: a published line is at once the topic.
  ShownTopic Shown(ShownTopic::Source source, const std::string& line, std::string_view who,
                   std::string_view what) const {
    ShownTopic shown;
    shown.source = source;
    shown.channel = channel_;
    shown.topic = line;
    shown.parts = ReadTopic(line, line);
    shown.who = std::string(who);
    shown.what = std::string(what);
    shown.when = std::chrono::system_clock::now();
    return shown;
  }

  void ShowStoredLine() {
    try {
      Draw(channels_.StoredLine(nick_, channel_));
    } catch (const std::exception& error) {
      std::cout << CannotShowText(error.what(), language_) << "\n";
    }
  }

  void ChangeNick(const PlayInput& input) {
    const std::string& nick = input.word;
    if (!input.ignored.empty()) {
      // A nick is one word on IRC; cutting "nick Big Bob" to "Big" would
      // make a player someone they did not ask to be.
      std::cout << NickNotOneWordText(nick_, language_) << "\n";
      return;
    }
    if (nick.empty()) {
      std::cout << NickIsText(nick_, language_) << "\n";
      return;
    }
    nick_ = nick;
    std::cout << NickChangedText(nick_, language_) << "\n";
  }

  // Like a nick, a channel is one word; one whose line the store cannot
  // keep is refused, as at start-up.
  void ChangeChannel(const PlayInput& input) {
    const std::string& channel = input.word;
    if (channel.empty() || !input.ignored.empty()) {
      std::cout << ChannelIsText(channel_, language_) << "\n";
      return;
    }
    if (const auto fault = FindChannelKeyFault(channel)) {
      std::cout << ChannelRefusedText(channel, *fault, language_) << "\n";
      return;
    }
    channel_ = channel;
    std::cout << ChannelChangedText(channel_, language_) << "\n";
    ShowStoredLine();
    TellStoredLine();
  }

  void Send(const PlayInput& message) {
    // "!left 3 Ann": blanks where the commas belong.
    const TypedWord input =
        ReadBlanksAsCommas(channels_.triggers(), {message.word, message.ignored});
    if (!input.ignored.empty()) {
      std::cout << IgnoredTextText(input.ignored, language_) << "\n";
    }
    const Outcome outcome = channels_.Submit(nick_, channel_, input.word);
    if (outcome.kind == Outcome::Kind::Help) {
      std::cout << PlayHelp(channels_.triggers(), language_);
      return;
    }
    if (outcome.kind == Outcome::Kind::Map) {
      DrawMap(outcome.text);
      if (!outcome.order.empty()) std::cout << MapOrderLine(outcome.order, language_) << "\n";
      return;
    }
    std::cout << outcome.answer.value_or(outcome.text) << "\n";
    if (outcome.topic) {
      Draw(*outcome.topic);
      if (options_.topicShown) {
        options_.topicShown(Shown(ShownTopic::Source::Ours, *outcome.topic, nick_, input.word));
      }
    }
    // After the answer is out, never before it.
    WriteHistory(false);
  }

  void WriteHistory(bool force) {
    if (const auto problem = channels_.WriteHistory(force)) {
      std::cerr << "distline play: the history was not written: " << *problem << "\n";
    }
  }

  void Draw(const std::string& line) {
    if (ReadLinePlaces(line).empty()) {
      std::cout << "\n" << EmptyLineText(StartWord(), language_) << "\n\n";
      return;
    }
    const int width = options_.pictureWidth.value_or(TerminalWidth(STDOUT_FILENO));
    if (width < kNarrowestPicture) {
      // Drawn wider than the terminal, every row would wrap into the next.
      std::cout << TooNarrowText(width, kNarrowestPicture, language_) << "\n";
      return;
    }
    std::cout << "\n" << DrawLine(line, width) << "\n";
  }

  // The map a map word asks for: the picture `show` draws, at the
  // terminal's width.
  void DrawMap(const std::string& line) {
    if (ReadLinePlaces(line).empty()) {
      std::cout << NoMapYetText(SetWordFor(channels_.triggers(), language_), language_) << "\n";
      return;
    }
    Draw(line);
  }

  std::string StartWord() const { return SetWordFor(channels_.triggers(), language_); }

  LocalChannels& channels_;
  const PlayOptions& options_;
  Language language_;
  std::string nick_;
  std::string channel_;
};

}  // namespace

std::string PlayHelp(const TriggerTable& triggers, Language language) {
  return PlayHelpHeading(language) + HelpLines(triggers, language) + SessionWordsHeading(language) +
         SessionHelpLines(language) + PlayHelpExample(language);
}

int RunPlay(LocalChannels& channels, const PlayOptions& options) {
  return PlaySession(channels, options).Run();
}

}  // namespace distline
