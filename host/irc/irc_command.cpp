#include "host/irc/irc_command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <memory>

#include "host/core/charset.h"
#include "host/core/host_setup.h"
#include "host/irc/irc_client.h"
#include "host/irc/line_framer.h"
#include "host/irc/message.h"

namespace distline::irc {
namespace {

// What the command line gave, before it is laid over the settings file.
struct CommandLine {
  std::string configFile;
  std::map<std::string, std::vector<std::string>, std::less<>> values;
  std::map<std::string, bool, std::less<>> switchedOn;
  std::map<std::string, bool, std::less<>> switchedOff;
};

IrcSettings GatherSettings(const CommandLine& line, const std::vector<ConfigEntry>& settingsFile) {
  IrcSettings settings;
  ApplyConfigEntries(settings, settingsFile);
  // Options come second, so they win over the file.
  for (const SettingInfo& info : AllSettings()) {
    const std::string key(info.key);
    if (line.switchedOn.at(key)) ApplySetting(settings, key, "yes");
    if (line.switchedOff.at(key)) ApplySetting(settings, key, "no");
    const auto& values = line.values.at(key);
    if (values.empty()) continue;
    if (info.isList) {
      ApplyListSetting(settings, key, values);
    } else {
      ApplySetting(settings, key, values.back());
    }
  }
  CheckSettings(settings);
  return settings;
}

std::optional<SaslCredentials> SaslOf(const IrcSettings& settings) {
  if (settings.saslUser.empty()) return std::nullopt;
  return SaslCredentials{settings.saslUser, ReadSecret(settings.saslPassword, "SASL password")};
}

// A server password that cannot go out as one PASS line would be left out
// of the registration; better to say so before connecting.
void CheckPassLine(const std::string& password) {
  const std::string line = FormatCommand("PASS", {password});
  const std::string why = WhyNotFramed(line);
  if (!why.empty()) {
    throw SettingsError("the server password (" + std::to_string(password.size()) +
                        " bytes) cannot go out as a PASS line: " + why);
  }
}

Identity MakeIdentity(const IrcSettings& settings) {
  Identity identity{settings.nick, settings.alternateNicks, settings.user, settings.realName,
                    std::nullopt, SaslOf(settings)};
  if (settings.serverPassword.Given()) {
    identity.serverPassword = ReadSecret(settings.serverPassword, "server password");
    CheckPassLine(*identity.serverPassword);
  }
  if (identity.sasl && identity.sasl->password.find('\0') != std::string::npos) {
    throw SettingsError("the SASL password holds a NUL byte, which SASL PLAIN cannot carry");
  }
  return identity;
}

// A channel the library or the network cannot spell would fail on every
// message; better to say so before connecting.
void CheckChannelsSpellable(const IrcSettings& settings, const WireCodec& codec) {
  for (const std::string& channel : settings.channels) {
    try {
      Utf8ToCp932(channel);
      codec.Encode(channel);
    } catch (const EncodingError& error) {
      throw SettingsError("the channel " + channel + " cannot be used: " + error.what());
    }
  }
}

}  // namespace

int RunIrcBot(const IrcSettings& settings, const std::vector<ConfigEntry>& settingsFile) {
  const Log log(std::cerr, settings.verbose ? LogLevel::Wire : LogLevel::Info);
  try {
    const Identity identity = MakeIdentity(settings);
    const WireCodec codec(settings.encoding);
    CheckChannelsSpellable(settings, codec);
    const Host host({settings.library, settings.store, settingsFile});
    IrcClient client(settings, identity, host.roundTrip(), codec, log);
    // Last, as relative paths of the other settings are read from where
    // the bot was started.
    log.Info("the store is " + host.EnterStoreFolder());
    return client.Run();
  } catch (const std::exception& error) {
    log.Error(error.what());
    return 1;
  }
}

CLI::App& AddIrcCommand(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "irc", "Run the battle map as a bot on an IRC server (settings: --config FILE, "
             "its [irc] section, or the options below)");
  auto line = std::make_shared<CommandLine>();
  command->add_option("--config", line->configFile,
                      "settings file: an [irc] section with the keys below, and [triggers]")
      ->type_name("FILE")
      ->check(CLI::ExistingFile);
  for (const SettingInfo& info : AllSettings()) {
    const std::string key(info.key);
    const std::string help(info.help);
    line->values[key];
    line->switchedOn[key] = line->switchedOff[key] = false;
    if (info.valueName.empty()) {
      command->add_flag("--" + key, line->switchedOn[key], help + " (--no-" + key + ": no)");
      command->add_flag("--no-" + key, line->switchedOff[key])->group("");
    } else if (info.isList) {
      command->add_option("--" + key, line->values[key], help + " (comma-separated, repeatable)")
          ->type_name(std::string(info.valueName))
          ->delimiter(',');
    } else {
      command->add_option("--" + key, line->values[key], help)
          ->type_name(std::string(info.valueName))
          ->expected(1)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
  }
  command->callback([line] {
    int status = 0;
    try {
      const std::vector<ConfigEntry> settingsFile = ReadSettingsFile(line->configFile);
      status = RunIrcBot(GatherSettings(*line, settingsFile), settingsFile);
    } catch (const std::exception& error) {
      // A settings file or settings the bot cannot use.
      std::cerr << "distline irc: " << error.what() << '\n';
      status = 1;
    }
    if (status != 0) throw CLI::RuntimeError(status);
  });
  return *command;
}

}  // namespace distline::irc
