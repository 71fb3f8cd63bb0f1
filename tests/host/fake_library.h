// The one stand-in for the library in host tests that need to choose its
// answers. Every command is recorded and answered with `reply`; what Save
// is given is kept per channel by the store's own rule (StoreKeepsLine),
// and the round trip's read of a stored line is answered from there and
// recorded only among `all` calls. Tests that need the library's real answers
// load libdistance itself (see host_rules_contract_test.cpp).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/ascii.h"
#include "host/core/command_round_trip.h"
#include "host/core/distance_calls.h"
#include "host/core/store_rules.h"

namespace distline {

struct FakeCall {
  CommandExport command;
  std::string text;  // the command text, CP932
  bool operator==(const FakeCall&) const = default;
};

class FakeLibrary : public DistanceCalls {
 public:
  std::string Call(CommandExport command, std::string_view text) const override {
    all.push_back({command, std::string(text)});
    if (command == CommandExport::Move && IsStoredLineRead(text)) return ReadStored(text);
    calls.push_back({command, std::string(text)});
    return reply;
  }

  void Save(std::string_view text) const override {
    saves.emplace_back(text);
    readAnswer.reset();  // the store is written afresh
    if (forgetful) return;
    const std::string_view rest = text.substr(std::min(text.find(' ') + 1, text.size()));
    const std::string channel(FirstWord(rest));
    const std::string_view topic = FirstWord(rest.substr(rest.find(channel) + channel.size()));
    if (StoreKeepsLine(topic)) {
      stored[channel] = std::string(topic);
    } else {
      stored.erase(channel);
    }
  }

  // The recorded calls as "Export command-text", the reads among them
  // (`all`) or not.
  std::vector<std::string> Written(bool withReads = false) const {
    std::vector<std::string> lines;
    for (const FakeCall& call : withReads ? all : calls) {
      lines.push_back(std::string(ExportName(call.command)) + " " + call.text);
    }
    return lines;
  }

  std::string reply = "TOPIC #room A-5m-B";           // the answer to every command
  mutable std::map<std::string, std::string> stored;  // channel -> line, CP932
  // Stands in for the store's answer to the next read until the next Save:
  // "" as for a line too long to come back, "TOPIC #r " as for a removed
  // store file.
  mutable std::optional<std::string> readAnswer;
  bool forgetful = false;  // Save records the text and keeps nothing

  mutable std::vector<FakeCall> calls;     // the commands
  mutable std::vector<FakeCall> all;       // the commands and the reads
  mutable std::vector<std::string> saves;  // Save's texts

 private:
  static bool IsStoredLineRead(std::string_view text) {
    return text.ends_with(" " + std::string(kStoredLineQuery));
  }

  std::string ReadStored(std::string_view text) const {
    if (readAnswer) return *readAnswer;
    const std::string channel(FirstWord(text.substr(text.find(' ') + 1)));
    const auto line = stored.find(channel);
    return "TOPIC " + channel + " " + (line == stored.end() ? "" : line->second);
  }
};

}  // namespace distline
