#include "host/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

#include "host/console/console_commands.h"
#include "host/console/line_picture.h"
#include "host/core/exit_status.h"
#include "host/core/host_setup.h"
#include "host/core/language.h"
#include "host/irc/irc_command.h"

namespace distline {
namespace {

// Help lines fit an 80-column terminal: a description too long for the
// right column goes on over further lines below it.
constexpr std::size_t kHelpWidth = 80;
constexpr std::size_t kNameColumn = 30;

class WrappingFormatter : public CLI::Formatter {
 public:
  WrappingFormatter() { column_width(kNameColumn); }

  // A yes/no setting's option text is ", --no-KEY": both spellings
  // stand side by side, "--tls, --no-tls".
  std::string make_option(const CLI::Option* option, bool isPositional) const override {
    std::string opts = make_option_opts(option);
    if (opts.starts_with(" ,")) opts.erase(0, 1);
    return Columns(make_option_name(option, isPositional) + opts, make_option_desc(option));
  }
  std::string make_subcommand(const CLI::App* subcommand) const override {
    return Columns(subcommand->get_display_name(), subcommand->get_description());
  }

 private:
  static std::string Columns(const std::string& name, const std::string& text) {
    std::ostringstream out;
    std::string line = "  " + name;
    const auto flush = [&] {
      out << line << '\n';
      line.clear();
    };
    if (line.size() >= kNameColumn) flush();
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      const bool fresh = line.size() <= kNameColumn;
      if (!fresh && line.size() + 1 + word.size() > kHelpWidth) flush();
      if (line.size() <= kNameColumn) {
        line.resize(kNameColumn, ' ');
        line += word;
      } else {
        line += ' ' + word;
      }
    }
    if (!line.empty()) flush();
    return out.str();
  }
};

void AddConsoleOptions(CLI::App& command, ConsoleOptions& options) {
  command.add_option("--lib", options.library,
                     std::string(kLibraryOptionHelp) +
                         " (default: the one of this build or installation)")
      ->type_name("PATH");
  command.add_option("--store", options.store, std::string(kStoreOptionHelp))
      ->type_name("DIR");
  command.add_option("--triggers", options.triggers,
                     "a settings file whose [triggers] section changes the trigger words")
      ->type_name("FILE");
  command.add_option("--width", options.width,
                     "draw pictures this wide (default: the terminal's width)")
      ->type_name("COLUMNS")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            // The whole value must be a number, "+" allowed; one too large
            // for an int is out of range like any other.
            int width = 0;
            const char* start = value.data() + (value.starts_with('+') ? 1 : 0);
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(start, end, width);
            if (error == std::errc() && stop == end && width >= kNarrowestPicture &&
                width <= kWidestPicture) {
              return "";
            }
            return "a picture needs " + std::to_string(kNarrowestPicture) + " to " +
                   std::to_string(kWidestPicture) + " columns, not " + value;
          },
          ""));
  command.add_option("--language", options.language,
                     "language of the messages, refusals and help: en or ja (default en)")
      ->type_name("LANG")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            if (LanguageNamed(value)) return "";
            return "\"" + value + "\" is not en or ja";
          },
          ""));
}

void AddPlayCommand(CLI::App& app, PlayCommand& play) {
  CLI::App* command = app.add_subcommand("play", "play in one channel at the console");
  command->add_option("--nick", play.nick, "your nick, one word (default gm)")
      ->type_name("NICK");
  command->add_option("--channel", play.channel, "the channel (default #battle)")
      ->type_name("CHANNEL");
  command->add_option("--web", play.web,
                      "serve a live web page of the map here (127.0.0.1:8080)")
      ->type_name("ADDR:PORT");
  command->add_option("--web-certificate", play.webCertificate,
                      "serve the web page with TLS: this PEM certificate chain")
      ->type_name("FILE");
  command->add_option("--web-key", play.webKey, "and this PEM private key")->type_name("FILE");
  AddConsoleOptions(*command, play.console);
}

void AddScriptCommand(CLI::App& app, ScriptCommand& script) {
  CLI::App* command =
      app.add_subcommand("script", "run lines of \"nick channel command\" from a file");
  command->add_option("file", script.file, "the script (default: standard input)")
      ->type_name("FILE");
  command->add_flag("--echo", script.echo, "print each line before its reply");
  command->add_flag("--picture", script.picture, "draw the line after each change");
  AddConsoleOptions(*command, script.console);
}

// The settings the bot cannot do without. The option parser cannot demand
// them, since the --config file may give them instead; the bot's settings
// check refuses a start without them.
bool IsRequiredSetting(std::string_view key) { return key == "server" || key == "channels"; }

// The help of one setting's option, with what the option adds to it.
std::string SettingHelp(const irc::SettingInfo& info) {
  std::string notes;
  const auto note = [&notes](std::string_view text) {
    notes += (notes.empty() ? "" : "; ") + std::string(text);
  };
  if (info.isList) note("comma-separated, repeatable");
  if (IsRequiredSetting(info.key)) note("required, here or in the --config file");
  return std::string(info.help) + (notes.empty() ? "" : " (" + notes + ")");
}

void AddIrcCommand(CLI::App& app, irc::IrcCommandLine& line) {
  CLI::App* command = app.add_subcommand("irc", "play in the channels of an IRC server as a bot");
  command->footer(
      "Each option is also a key of the [irc] section of the --config file;\n"
      "an option wins over the file. See distline(1).");
  command->add_option("--config", line.configFile,
                      "settings file: an [irc] section with the keys below, and [triggers]")
      ->type_name("FILE");
  for (const irc::SettingInfo& info : irc::AllSettings()) {
    const std::string key(info.key);
    const std::string help = SettingHelp(info);
    line.values[key];
    line.switchedOn[key] = line.switchedOff[key] = false;
    if (info.valueName.empty()) {
      command->add_flag("--" + key, line.switchedOn[key], help)->option_text(", --no-" + key);
      command->add_flag("--no-" + key, line.switchedOff[key])->group("");
    } else if (info.isList) {
      command->add_option("--" + key, line.values[key], help)
          ->type_name(std::string(info.valueName))
          ->delimiter(',');
    } else {
      command->add_option("--" + key, line.values[key], help)
          ->type_name(std::string(info.valueName))
          ->expected(1)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
  }
}

std::string SubcommandList(const CLI::App& app) {
  std::string list;
  for (const CLI::App* command : app.get_subcommands({})) {
    list += (list.empty() ? "" : ", ") + command->get_name();
  }
  return list;
}

// A first word that names no subcommand is the usual slip ("plya", or an
// option put before the subcommand); the option parser would only say that
// a subcommand is required.
std::optional<std::string> UnknownSubcommand(const CLI::App& app, int argc, char** argv) {
  if (argc < 2) return "a subcommand is required";
  const std::string_view first = argv[1];
  if (first == "-h" || first == "--help" || first == "--version") return std::nullopt;
  if (first.starts_with('-')) return "unknown option \"" + std::string(first) + "\" before the subcommand";
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == first) return std::nullopt;
  }
  return "unknown subcommand \"" + std::string(first) + "\"";
}

// "distline play" for a command line that names a subcommand, else
// "distline": how every message about the command line starts.
std::string Speaker(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]).starts_with('-')) return "distline";
  return "distline " + std::string(argv[1]);
}

// A command line the option parser cannot read: what is wrong, in the
// words every start-up error uses. A value an option cannot take is named
// with the values it can; for an option that does not exist or is missing,
// a second line says where the options are listed.
int ReportParseError(const CLI::ParseError& error, int argc, char** argv) {
  const std::string speaker = Speaker(argc, argv);
  std::cerr << speaker << ": " << error.what() << "\n";
  const bool aboutAValue = dynamic_cast<const CLI::ValidationError*>(&error) != nullptr ||
                           dynamic_cast<const CLI::ConversionError*>(&error) != nullptr;
  if (!aboutAValue) std::cerr << speaker << " --help lists the options\n";
  return kExitBadCommandLine;
}

// Runs the chosen front end; says why it could not run, prefixed with the
// subcommand, and gives the exit status.
int RunChosen(const std::string& name, const std::function<int()>& run) {
  try {
    return run();
  } catch (const CommandLineError& error) {
    std::cerr << "distline " << name << ": " << error.what() << '\n';
    return kExitBadCommandLine;
  } catch (const std::exception& error) {
    std::cerr << "distline " << name << ": " << error.what() << '\n';
    return kExitUnusable;
  }
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  // Named "distline" rather than by the path it was started with, which
  // would stretch the help's usage line past 80 columns.
  CLI::App app{"distline: a battle map of distances for channel games", "distline"};
  app.formatter(std::make_shared<WrappingFormatter>());
  app.set_version_flag("--version", "distline " DISTLINE_VERSION);
  app.require_subcommand(1);
  PlayCommand play;
  ScriptCommand script;
  irc::IrcCommandLine ircLine;
  AddPlayCommand(app, play);
  AddScriptCommand(app, script);
  AddIrcCommand(app, ircLine);

  if (const auto problem = UnknownSubcommand(app, argc, argv)) {
    std::cerr << "distline: " << *problem << " (subcommands: " << SubcommandList(app)
              << "; distline --help tells more)\n";
    return kExitBadCommandLine;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // A request for help or the version is a success, which app.exit
    // prints; anything else is a command line that cannot be read.
    if (error.get_exit_code() == 0) return app.exit(error);
    return ReportParseError(error, argc, argv);
  }
  if (app.got_subcommand("play")) return RunChosen("play", [&] { return RunPlayCommand(play); });
  if (app.got_subcommand("script")) {
    return RunChosen("script", [&] { return RunScriptCommand(script); });
  }
  return RunChosen("irc", [&] { return irc::RunIrcCommand(ircLine); });
}

}  // namespace distline
