#include "host/console/console_commands.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "host/core/channel_key.h"
#include "host/core/host_setup.h"
#include "host/console/line_picture.h"
#include "host/web/web_thread.h"
#include "host/console/local_channels.h"
#include "host/console/play_session.h"
#include "host/console/script_runner.h"

namespace distline {
namespace {

// Options both console commands take.
struct ConsoleOptions {
  std::string library = DistanceLibrary::DefaultPath();
  std::string store;
  std::string triggers;
  std::optional<int> width;
  std::string language = "en";

  Language Chosen() const { return LanguageNamed(language).value_or(Language::English); }
  SetupOptions Setup() const { return {library, store, ReadSettingsFile(triggers)}; }
};

void AddConsoleOptions(CLI::App& command, ConsoleOptions& options) {
  command.add_option("--lib", options.library, std::string(kLibraryOptionHelp))
      ->capture_default_str();
  command.add_option("--store", options.store, std::string(kStoreOptionHelp));
  command.add_option("--triggers", options.triggers,
                     "a settings file whose [triggers] section changes the trigger words")
      ->check(CLI::ExistingFile);
  command.add_option("--width", options.width,
                     "draw pictures this wide (default: the terminal's width)")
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
          "COLUMNS"));
  command.add_option("--language", options.language,
                     "language of the messages, refusals and help: en or ja")
      ->capture_default_str()
      ->check(CLI::IsMember({"en", "ja"}, CLI::ignore_case));
}

// Runs a command when it was chosen: an error (a library, trigger file or
// store it cannot use) ends the program with status 1 and one line that
// says why.
void RunOnCallback(CLI::App& command, std::function<int()> run) {
  command.callback([run = std::move(run)] {
    int status = 0;
    try {
      status = run();
    } catch (const std::exception& error) {
      std::cerr << "distline: " << error.what() << "\n";
      status = 1;
    }
    if (status != 0) throw CLI::RuntimeError(status);
  });
}

struct PlayArguments {
  ConsoleOptions console;
  std::string nick = "gm";
  std::string channel = "#battle";
  std::string web;  // ADDR:PORT of the web page; "" for none
  std::string webCertificate;
  std::string webKey;
};

// The web page of the session's channel on a thread of its own, or none.
std::unique_ptr<web::WebThread> StartWebPage(const PlayArguments& arguments) {
  if (arguments.web.empty()) return nullptr;
  web::WebSettings settings;
  settings.listen = web::ReadWebAddress(arguments.web);
  settings.certificateFile = arguments.webCertificate;
  settings.keyFile = arguments.webKey;
  web::CheckWebSettings(settings);
  const auto say = [](const std::string& text) { std::cerr << "distline: " << text << "\n"; };
  return std::make_unique<web::WebThread>(settings, web::WebLog{say, say});
}

int RunPlayCommand(const PlayArguments& arguments) {
  if (const auto problem = StoreKeyProblem(arguments.channel)) {
    throw std::runtime_error("the channel " + arguments.channel +
                             " cannot have its map stored: " + *problem);
  }
  const Host host(arguments.console.Setup());
  PlayOptions play{arguments.nick, arguments.channel, host.EnterStoreFolder(),
                   arguments.console.width, {}};
  const auto webPage = StartWebPage(arguments);
  if (webPage) {
    play.lineChanged = [&webPage](std::string_view channel, std::string_view line,
                                  std::string_view who, std::string_view what) {
      // Every channel of the console may be shown (it has no secret ones).
      webPage->Show(channel);
      webPage->Changed(channel, line, who, what);
    };
  }
  LocalChannels channels(host.roundTrip(), arguments.console.Chosen(), ConsoleMode::Play);
  return RunPlay(channels, play);
}

struct ScriptArguments {
  ConsoleOptions console;
  std::string file;
  bool echo = false;
  bool picture = false;
};

int RunScriptCommand(const ScriptArguments& arguments) {
  const Host host(arguments.console.Setup());
  std::ifstream file;
  if (!arguments.file.empty() && arguments.file != "-") {
    file.open(arguments.file, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + arguments.file);
  }
  host.EnterStoreFolder();
  ScriptOptions options;
  options.echo = arguments.echo;
  if (arguments.picture) options.pictureWidth = arguments.console.width.value_or(80);
  std::istream& input = file.is_open() ? file : std::cin;
  LocalChannels channels(host.roundTrip(), arguments.console.Chosen(), ConsoleMode::Script);
  const int failures = RunScript(channels, input, std::cout, std::cerr, options);
  return failures == 0 ? 0 : 1;
}

}  // namespace

void AddPlayCommand(CLI::App& app) {
  auto arguments = std::make_shared<PlayArguments>();
  CLI::App* command = app.add_subcommand(
      "play", "play in one channel: type commands, see the line after each change");
  AddConsoleOptions(*command, arguments->console);
  command->add_option("--nick", arguments->nick, "your nick")->capture_default_str();
  command->add_option("--channel", arguments->channel, "the channel")->capture_default_str();
  command->add_option("--web", arguments->web,
                      "serve a live web page of the map here (127.0.0.1:8080; 0.0.0.0:8080 "
                      "for every address)")
      ->type_name("ADDR:PORT");
  command->add_option("--web-certificate", arguments->webCertificate,
                      "serve the web page with TLS: this PEM certificate chain")
      ->type_name("FILE");
  command->add_option("--web-key", arguments->webKey, "and this PEM private key")
      ->type_name("FILE");
  RunOnCallback(*command, [arguments] { return RunPlayCommand(*arguments); });
}

void AddScriptCommand(CLI::App& app) {
  auto arguments = std::make_shared<ScriptArguments>();
  CLI::App* command = app.add_subcommand(
      "script", "run lines of \"nick channel command\" from a file or standard input");
  AddConsoleOptions(*command, arguments->console);
  command->add_option("file", arguments->file, "the script (default: standard input)");
  command->add_flag("--echo", arguments->echo, "print each line before its reply");
  command->add_flag("--picture", arguments->picture, "draw the line after each change");
  RunOnCallback(*command, [arguments] { return RunScriptCommand(*arguments); });
}

}  // namespace distline
