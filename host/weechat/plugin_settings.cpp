/*
 * Reads the plugin's settings from WeeChat and works out a channel's language from them.
 */
#include "host/weechat/plugin_settings.h"

#include "host/core/ascii.h"
#include "host/weechat/weechat_api.h"

namespace distline::weechat {

std::string Setting(const std::string& name) {
  const char* value = weechat_config_get_plugin(name.c_str());
  return value == nullptr ? std::string() : std::string(value);
}

std::string ChannelLanguageSetting(const PlayedChannel& where) {
  return std::string(kLanguageSetting) + "." + where.server + "." + where.channel;
}

Language ChannelLanguage(const PlayedChannel& where) {
  // Values are trimmed first; an unset or unrecognized channel value such as "fr" falls through to
  // the plugin-wide one, and that one to English.
  if (const auto own = LanguageNamed(Trim(Setting(ChannelLanguageSetting(where))))) return *own;
  return LanguageNamed(Trim(Setting(kLanguageSetting))).value_or(Language::English);
}

}  // namespace distline::weechat
