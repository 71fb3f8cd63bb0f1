/*
 * Parses a raw IRC line with WeeChat's irc_message_parse info and copies the nick, the user@host,
 * the command in upper case and at most kMaxParams parameters into an IrcLine. When either
 * hashtable cannot be had, the IrcLine comes back empty instead of an error being raised.
 */
#include "host/weechat/irc_line.h"

#include <cstdlib>

#include "host/core/ascii.h"
#include "host/weechat/weechat_api.h"

namespace distline::weechat {

namespace {

std::string Value(t_hashtable* table, const char* key) {
  const auto* value = static_cast<const char*>(weechat_hashtable_get(table, key));
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

IrcLine ReadIrcLine(const std::string& server, const std::string& raw) {
  IrcLine line;
  t_hashtable* in = weechat_hashtable_new(8, WEECHAT_HASHTABLE_STRING, WEECHAT_HASHTABLE_STRING,
                                          nullptr, nullptr);
  if (in == nullptr) return line;
  weechat_hashtable_set(in, "message", raw.c_str());
  weechat_hashtable_set(in, "server", server.c_str());
  t_hashtable* out = weechat_info_get_hashtable("irc_message_parse", in);
  // The input table is freed as soon as the parse is done; the output is freed after it is read.
  weechat_hashtable_free(in);
  if (out == nullptr) return line;
  line.nick = Value(out, "nick");
  // "host" is the whole prefix, "alice!al@example.net".
  const std::string host = Value(out, "host");
  if (const std::size_t bang = host.find('!');
      bang != std::string::npos && host.find('@', bang) != std::string::npos) {
    line.userHost = host.substr(bang + 1);
  }
  line.command = AsciiUpper(Value(out, "command"));
  // A missing num_params reads as 0, so no parameters are read; a negative count reads none too.
  const long count = std::strtol(Value(out, "num_params").c_str(), nullptr, 10);
  for (long index = 1; index <= count && line.params.size() < kMaxParams; ++index) {
    line.params.push_back(Value(out, ("param" + std::to_string(index)).c_str()));
  }
  weechat_hashtable_free(out);
  return line;
}

std::string_view SignalServer(std::string_view signal) {
  // The server is the text before the first comma, as "libera" in "libera,irc_in2_PRIVMSG";
  // without a comma it is the whole signal.
  return signal.substr(0, signal.find(','));
}

}  // namespace distline::weechat
