/*
 * Runs the console's play and script subcommands from the plain option structs the command line
 * fills in. Both build a Host from the library, store and triggers options, then a LocalChannels
 * with the chosen language and mode. Each asks LocalChannels to keep history in the store folder
 * in use, and only reports on standard error if that fails. Play first checks the nick and the
 * channel, throwing CommandLineError, and may start a web page thread that is told of every shown
 * topic. Script reads its lines from a file or standard input.
 */
#include "host/console/console_commands.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "host/core/channel_key.h"
#include "host/core/exit_status.h"
#include "host/core/file_to_read.h"
#include "host/core/host_setup.h"
#include "host/core/store_rules.h"
#include "host/web/web_thread.h"
#include "host/console/local_channels.h"
#include "host/console/play_session.h"
#include "host/console/script_runner.h"

namespace distline {
namespace {

Language ChosenLanguage(const ConsoleOptions& options) {
  // An empty language option falls back to English; the command line's validator already refuses
  // names other than en or ja.
  return LanguageNamed(options.language).value_or(Language::English);
}

SetupOptions SetupOf(const ConsoleOptions& options) {
  return {options.library, options.store, ReadSettingsFile(options.triggers)};
}

// The web page of the session's channels on a thread of its own, or none.
std::unique_ptr<web::WebThread> StartWebPage(const PlayCommand& command) {
  // With no --web address there is no thread, and play.topicShown stays empty.
  if (command.web.empty()) return nullptr;
  web::WebSettings settings;
  try {
    settings.listen = web::ReadWebAddress(command.web);
  } catch (const web::WebSettingsError& error) {
    // Rethrown as CommandLineError so that RunChosen reports a bad command line rather than an
    // unusable setup.
    throw CommandLineError(std::string("--web: ") + error.what());
  }
  settings.certificateFile = command.webCertificate;
  settings.language = ChosenLanguage(command.console);
  settings.keyFile = command.webKey;
  web::CheckWebSettings(settings);
  const auto say = [](const std::string& text) { std::cerr << "distline play: " << text << "\n"; };
  // Both log callbacks write the same prefixed line to standard error.
  return std::make_unique<web::WebThread>(settings, web::WebLog{say, say});
}

}  // namespace

std::optional<std::string> NickProblem(const std::string& nick) {
  if (nick.empty()) return "a nick cannot be empty";
  for (const char byte : nick) {
    // A blank would end the nick's word in the command text the library
    // reads, and a control byte cannot stand in a nick on IRC.
    const auto code = static_cast<unsigned char>(byte);
    // Bytes 0x00 to 0x20 and 0x7F are refused and bytes above 0x7F pass, so "gm" is accepted and
    // "g m" is not.
    if (code <= 0x20 || code == 0x7F) return "a nick is one word";
  }
  return std::nullopt;
}

int RunPlayCommand(const PlayCommand& command) {
  // Both checks run before the Host is built, so a bad nick or channel fails before any setup.
  if (const auto problem = NickProblem(command.nick)) {
    throw CommandLineError("--nick \"" + command.nick + "\": " + *problem);
  }
  if (const auto problem = StoreKeyProblem(command.channel)) {
    throw CommandLineError("the channel " + command.channel +
                           " cannot have its map stored: " + *problem);
  }
  const Host host(SetupOf(command.console));
  PlayOptions play{command.nick, command.channel, host.NameStoreFolder(),
                   command.console.width, {}};
  const auto webPage = StartWebPage(command);
  if (webPage) {
    // The callback holds webPage by reference; webPage outlives it because RunPlay returns before
    // this function's locals go.
    play.topicShown = [&webPage](const ShownTopic& shown) {
      // Every channel of the console may be shown (it has no secret ones).
      webPage->Show(shown.channel);
      webPage->Shows(shown);
    };
  }
  LocalChannels channels(host.roundTrip(), ChosenLanguage(command.console), ConsoleMode::Play);
  // A history folder that cannot be used is only reported; the session still runs.
  if (const auto problem = channels.KeepHistoryIn(StoreFolderInUse())) {
    std::cerr << "distline play: " << *problem << "\n";
  }
  return RunPlay(channels, play);
}

int RunScriptCommand(const ScriptCommand& command) {
  const Host host(SetupOf(command.console));
  std::ifstream file;
  // An empty path or "-" leaves the file closed, so input comes from standard input.
  if (!command.file.empty() && command.file != "-") {
    if (const auto why = OpenToRead(file, command.file)) {
      throw std::runtime_error(command.file + ": " + *why);
    }
  }
  host.NameStoreFolder();
  ScriptOptions options;
  options.echo = command.echo;
  // --picture without --width draws pictures 80 columns wide.
  if (command.picture) options.pictureWidth = command.console.width.value_or(80);
  std::istream& input = file.is_open() ? file : std::cin;
  LocalChannels channels(host.roundTrip(), ChosenLanguage(command.console),
                         ConsoleMode::Script);
  if (const auto problem = channels.KeepHistoryIn(StoreFolderInUse())) {
    std::cerr << "distline script: " << *problem << "\n";
  }
  const int failures = RunScript(channels, input, std::cout, std::cerr, options);
  // A single failed script line makes the status kExitUnusable; only zero failures gives
  // kExitSuccess.
  return failures == 0 ? kExitSuccess : kExitUnusable;
}

}  // namespace distline
