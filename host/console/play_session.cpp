#include "host/console/play_session.h"

#include <unistd.h>

#include <iostream>

#include "host/console/line_editor.h"
#include "host/console/line_picture.h"
#include "host/console/play_input.h"
#include "host/console/terminal_width.h"
#include "host/core/help_text.h"

namespace distline {
namespace {

class PlaySession {
 public:
  PlaySession(LocalChannels& channels, const PlayOptions& options)
      : channels_(channels), options_(options), nick_(options.nick) {}

  int Run() {
    Greet();
    LineEditor editor("distline");
    while (const auto line = editor.ReadLine(nick_ + "@" + options_.channel + "> ")) {
      if (!Handle(ReadPlayInput(*line))) break;
    }
    // Ctrl-C or Ctrl-D leave the cursor behind the prompt.
    std::cout << (isatty(STDIN_FILENO) ? "\n" : "") << "bye\n";
    return 0;
  }

 private:
  // Returns false when the session should end.
  bool Handle(const PlayInput& input) {
    switch (input.kind) {
      case PlayInput::Kind::Nothing:
        return true;
      case PlayInput::Kind::Help:
        std::cout << PlayHelp(channels_.triggers(), channels_.language());
        return true;
      case PlayInput::Kind::Show:
        ShowStoredLine();
        return true;
      case PlayInput::Kind::Nick:
        ChangeNick(input);
        return true;
      case PlayInput::Kind::Quit:
        return false;
      case PlayInput::Kind::Message:
        Send(input);
        return true;
    }
    return true;
  }

  void Greet() {
    std::cout << "distline: you play in " << options_.channel << " as " << nick_ << ".\n"
              << "The line is kept in " << options_.storeFile << ".\n"
              << "Type help for the commands; Ctrl-D or Ctrl-C leaves.\n";
    ShowStoredLine();
    if (options_.lineChanged) {
      try {
        options_.lineChanged(options_.channel, channels_.StoredLine(nick_, options_.channel), "",
                             "");
      } catch (const std::exception&) {
        // ShowStoredLine said why already.
      }
    }
  }

  void ShowStoredLine() {
    try {
      Draw(channels_.StoredLine(nick_, options_.channel));
    } catch (const std::exception& error) {
      std::cout << "cannot show the line: " << error.what() << "\n";
    }
  }

  void ChangeNick(const PlayInput& input) {
    const std::string& nick = input.word;
    if (!input.ignored.empty()) {
      // A nick is one word on IRC; cutting "nick Big Bob" to "Big" would
      // make a player someone they did not ask to be.
      std::cout << "a nick is one word; you are still " << nick_ << "\n";
      return;
    }
    if (nick.empty()) {
      std::cout << "you are " << nick_ << "; nick NAME changes that\n";
      return;
    }
    nick_ = nick;
    std::cout << "you are now " << nick_ << "\n";
  }

  void Send(const PlayInput& input) {
    if (!input.ignored.empty()) {
      std::cout << "(a command is one word; ignored: " << input.ignored << ")\n";
    }
    const Outcome outcome = channels_.Submit(nick_, options_.channel, input.word);
    if (outcome.kind == Outcome::Kind::Help) {
      std::cout << PlayHelp(channels_.triggers(), channels_.language());
      return;
    }
    std::cout << outcome.text << "\n";
    if (!outcome.topic) return;
    Draw(*outcome.topic);
    if (options_.lineChanged) options_.lineChanged(options_.channel, *outcome.topic, nick_, input.word);
  }

  void Draw(const std::string& line) {
    if (ReadLinePlaces(line).empty()) {
      std::cout << "\n(the line is empty" << StartHint() << ")\n\n";
      return;
    }
    const int width = options_.pictureWidth.value_or(TerminalWidth(STDOUT_FILENO));
    if (width < kNarrowestPicture) {
      // Drawn wider than the terminal, every row would wrap into the next.
      std::cout << "(the terminal has " << width << " columns, too few for the picture, which needs "
                << kNarrowestPicture << ")\n";
      return;
    }
    std::cout << "\n" << DrawLine(line, width) << "\n";
  }

  std::string StartHint() const {
    const auto words = channels_.triggers().WordsFor(Action::Set);
    return words.empty() ? "" : "; start one with " + words.front() + ",Goblin-10m-Bob";
  }

  LocalChannels& channels_;
  const PlayOptions& options_;
  std::string nick_;
};

}  // namespace

std::string PlayHelp(const TriggerTable& triggers, Language language) {
  if (language == Language::Japanese) {
    return "チャンネルのコマンド。ラベルを省くとニックの先頭2バイトになります\n"
           "(Bob なら Bo、太郎 なら 太):\n" +
           HelpLines(triggers, language) +
           "この画面だけの言葉:\n"
           "  help                      この一覧\n"
           "  show                      保存された距離線をもう一度描く\n"
           "  nick NAME                 別のニックで遊ぶ\n"
           "  quit                      終わる (Ctrl-D か Ctrl-C でも)\n";
  }
  return "Commands for the channel; a label left out is your nick's first two\n"
         "bytes (Bo for Bob, 太 for 太郎):\n" +
         HelpLines(triggers, language) +
         "Words of the session:\n"
         "  help                      this list\n"
         "  show                      draw the stored line again\n"
         "  nick NAME                 play as another nick\n"
         "  quit                      leave (also Ctrl-D or Ctrl-C)\n"
         "Example: !set,Goblin-10m-Bob  then  !left,4,Bob  then  !dist,Goblin,Bob\n";
}

int RunPlay(LocalChannels& channels, const PlayOptions& options) {
  return PlaySession(channels, options).Run();
}

}  // namespace distline
