#include "host/console/play_session.h"

#include <unistd.h>

#include <iostream>

#include "host/console/line_editor.h"
#include "host/console/line_picture.h"
#include "host/console/play_input.h"
#include "host/console/terminal_width.h"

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
        std::cout << PlayHelp(channels_.triggers());
        return true;
      case PlayInput::Kind::Show:
        ShowStoredLine();
        return true;
      case PlayInput::Kind::Nick:
        ChangeNick(input.word);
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
  }

  void ShowStoredLine() {
    try {
      Draw(channels_.StoredLine(nick_, options_.channel));
    } catch (const std::exception& error) {
      std::cout << "cannot show the line: " << error.what() << "\n";
    }
  }

  void ChangeNick(const std::string& nick) {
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
    if (outcome.kind != Outcome::Kind::Reply) {
      std::cout << outcome.text << "\n";
      return;
    }
    // The library answers with nothing when the reply would not fit its
    // buffer; say so rather than print an empty line.
    std::cout << (outcome.text.empty() ? "(no reply)" : outcome.text) << "\n";
    if (outcome.topic) Draw(*outcome.topic);
  }

  void Draw(const std::string& line) {
    if (ReadLinePlaces(line).empty()) {
      std::cout << "\n(the line is empty" << StartHint() << ")\n\n";
      return;
    }
    const int width = options_.pictureWidth.value_or(TerminalWidth(STDOUT_FILENO));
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

std::string PlayHelp(const TriggerTable& triggers) {
  return "Commands for the channel; a label left out is your nick's first two\n"
         "bytes (Bo for Bob, 太 for 太郎):\n" +
         triggers.HelpText() +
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
