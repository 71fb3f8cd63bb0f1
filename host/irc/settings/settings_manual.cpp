// Prints the bot's settings, from the tables the settings parser uses, as
// the roff lists of the IRC SETTINGS section of distline(1): the [irc]
// keys and those of a channel's own section. The build puts them into the
// manual page, so the page names every setting the bot reads.
//
//   distline_settings_manual > irc-settings.roff
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/irc/settings/irc_settings.h"

namespace {

// Text as roff shows it: "-" as a hyphen-minus, a backslash escaped, and a
// line that would start with a control character guarded.
std::string Roff(std::string_view text) {
  std::string out = text.starts_with('.') || text.starts_with('\'') ? "\\&" : "";
  for (const char c : text) {
    if (c == '-') {
      out += "\\-";
    } else if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
  }
  return out;
}

// A table's help ("the bot's nick") as the start of a sentence.
std::string Sentence(std::string_view help) {
  std::string text = Roff(help);
  if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') text.front() -= 'a' - 'A';
  return text;
}

void PrintList(const std::vector<distline::irc::SettingInfo>& settings) {
  for (const distline::irc::SettingInfo& info : settings) {
    std::cout << ".TP\n";
    if (info.valueName.empty()) {
      std::cout << ".B " << Roff(info.key) << "\n"
                << Sentence(info.help) << "; yes or no (on the command line \\-\\-"
                << Roff(info.key) << " and \\-\\-no\\-" << Roff(info.key) << ").\n";
    } else {
      std::cout << ".BI " << Roff(info.key) << " \" " << Roff(info.valueName) << "\"\n"
                << Sentence(info.help) << (info.isList ? "; a comma-separated list" : "")
                << ".\n";
    }
  }
}

}  // namespace

int main() {
  PrintList(distline::irc::AllSettings());
  std::cout << ".PP\n"
               "A section named after one of the bot's channels, such as\n"
               ".BR [#room] ,\n"
               "holds what differs in that channel from the settings above; any other\n"
               "section but\n"
               ".B [irc]\n"
               "and\n"
               ".BR [triggers] ,\n"
               "and any key it does not know, stops the bot at start-up.\n";
  PrintList(distline::irc::AllChannelSettings());
}
