// distline: the console host of the distance library.
//
//   distline play   [--nick N] [--channel C] [--store DIR] ...   interactive
//   distline script [FILE] [--echo] [--picture] ...              batch
//
// Every command loads libdistance.so at run time (from beside this program
// unless --lib names another) and goes through its nine C exports only.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <memory>

#include "host/console_setup.h"
#include "host/irc/irc_command.h"
#include "host/library_loader.h"
#include "host/local_channels.h"
#include "host/play_session.h"
#include "host/script_runner.h"

namespace distline {
namespace {

// Options every console command takes.
struct CommonOptions {
  std::string library = DistanceLibrary::DefaultPath();
  std::string store;
  std::string triggers;
  std::optional<int> width;
};

struct ScriptArguments {
  std::string file;
  bool echo = false;
  bool picture = false;
};

void AddCommonOptions(CLI::App& command, CommonOptions& options) {
  command.add_option("--lib", options.library, "the distance library to load")
      ->capture_default_str();
  command.add_option("--store", options.store,
                     "keep distance.ini in this folder (default: the current one)");
  command.add_option("--triggers", options.triggers,
                     "a settings file whose [triggers] section changes the trigger words")
      ->check(CLI::ExistingFile);
  command.add_option("--width", options.width,
                     "draw pictures this wide (default: the terminal's width)")
      ->check(CLI::Range(1, 10000));
}

// Everything a command needs, loaded before it runs. The library is loaded
// and the files named before the store folder becomes the current one.
struct Host {
  explicit Host(const CommonOptions& options)
      : library(AbsolutePath(options.library)),
        channels(library, LoadTriggers(options.triggers)) {}
  DistanceLibrary library;
  LocalChannels channels;
};

int RunPlayCommand(const CommonOptions& common, PlayOptions play) {
  Host host(common);
  play.storeFile = EnterStoreFolder(common.store);
  play.pictureWidth = common.width;
  return RunPlay(host.channels, play);
}

int RunScriptCommand(const CommonOptions& common, const ScriptArguments& arguments) {
  Host host(common);
  std::ifstream file;
  if (!arguments.file.empty() && arguments.file != "-") {
    file.open(arguments.file, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + arguments.file);
  }
  EnterStoreFolder(common.store);
  ScriptOptions options;
  options.echo = arguments.echo;
  if (arguments.picture) options.pictureWidth = common.width.value_or(80);
  std::istream& input = file.is_open() ? file : std::cin;
  const int failures = RunScript(host.channels, input, std::cout, std::cerr, options);
  return failures == 0 ? 0 : 1;
}

int Main(int argc, char** argv) {
  CLI::App app{"distline: a battle map of distances for channel games, played locally"};
  app.require_subcommand(1);

  CommonOptions common;
  PlayOptions play{"gm", "#battle", "", std::nullopt};
  CLI::App* playCommand = app.add_subcommand(
      "play", "play in one channel: type commands, see the line after each change");
  AddCommonOptions(*playCommand, common);
  playCommand->add_option("--nick", play.nick, "your nick")->capture_default_str();
  playCommand->add_option("--channel", play.channel, "the channel")->capture_default_str();

  ScriptArguments script;
  CLI::App* scriptCommand = app.add_subcommand(
      "script", "run lines of \"nick channel command\" from a file or standard input");
  AddCommonOptions(*scriptCommand, common);
  scriptCommand->add_option("file", script.file, "the script (default: standard input)");
  scriptCommand->add_flag("--echo", script.echo, "print each line before its reply");
  scriptCommand->add_flag("--picture", script.picture, "draw the line after each change");

  // Further hosts add their command here: `distline irc` registers its
  // subcommand beside play and script and runs below when it was chosen.
  irc::AddIrcCommand(app);

  CLI11_PARSE(app, argc, argv);
  try {
    if (playCommand->parsed()) return RunPlayCommand(common, play);
    if (scriptCommand->parsed()) return RunScriptCommand(common, script);
  } catch (const std::exception& error) {
    std::cerr << "distline: " << error.what() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace
}  // namespace distline

int main(int argc, char** argv) { return distline::Main(argc, argv); }
