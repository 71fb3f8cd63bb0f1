// Prints the bot's settings, from the table the settings parser uses, as
// the roff list of the IRC SETTINGS section of distline(1); the build puts
// it into the manual page, so the page names every setting the bot reads.
//
//   distline_settings_manual > irc-settings.roff
#include <iostream>
#include <string>
#include <string_view>

#include "host/irc/irc_settings.h"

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

}  // namespace

int main() {
  for (const distline::irc::SettingInfo& info : distline::irc::AllSettings()) {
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
