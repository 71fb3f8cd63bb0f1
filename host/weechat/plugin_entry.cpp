// What WeeChat sees of the plugin: its name and API version, the load and
// unload functions, and the callbacks it calls. Every callback catches
// what the plugin throws: an exception must never unwind into WeeChat.
#include <memory>
#include <string>

#include "host/weechat/plugin.h"
#include "host/weechat/weechat_api.h"

// WeeChat finds these by name in the loaded file.
#pragma GCC visibility push(default)
extern "C" {
WEECHAT_PLUGIN_NAME("distline")
WEECHAT_PLUGIN_DESCRIPTION("battle map of distances in channel topics, kept by libdistance")
WEECHAT_PLUGIN_AUTHOR("distline maintainers")
WEECHAT_PLUGIN_VERSION(DISTLINE_VERSION)
WEECHAT_PLUGIN_LICENSE("MIT")
WEECHAT_PLUGIN_PRIORITY(1000)

struct t_weechat_plugin* weechat_plugin = nullptr;

int weechat_plugin_init(struct t_weechat_plugin* plugin, int argc, char* argv[]);
int weechat_plugin_end(struct t_weechat_plugin* plugin);
}
#pragma GCC visibility pop

namespace distline::weechat {
namespace {

std::unique_ptr<Plugin> thePlugin;
std::vector<t_hook*> hooks;

// The messages the plugin reads, as the IRC plugin sends them: "irc_in2"
// after decoding from the network's charset, "irc_out1" for the user's own
// before they are split.
constexpr const char* kReceived[] = {
    "*,irc_in2_privmsg", "*,irc_in2_topic", "*,irc_in2_332",  "*,irc_in2_333",
    "*,irc_in2_482",     "*,irc_in2_442",   "*,irc_in2_join", "*,irc_in2_part",
    "*,irc_in2_kick",    "*,irc_in2_nick",  "*,irc_in2_quit", "*,irc_in2_mode",
};
constexpr const char* kSent = "*,irc_out1_privmsg";
// A TOPIC leaving WeeChat's queue for the server, which starts the wait
// for its echo.
constexpr const char* kDeparted = "*,irc_out_topic";

template <typename Work>
int Guarded(Work work) {
  if (!thePlugin) return WEECHAT_RC_OK;
  try {
    work(*thePlugin);
  } catch (const std::exception& error) {
    weechat_printf(nullptr, "distline: %s", Escaped(error.what()).c_str());
  }
  return WEECHAT_RC_OK;
}

int OnReceived(const void*, void*, const char* signal, const char*, void* data) {
  return Guarded([&](Plugin& plugin) {
    plugin.Received(SignalServer(signal), static_cast<const char*>(data), /*own=*/false);
  });
}

int OnSent(const void*, void*, const char* signal, const char*, void* data) {
  return Guarded([&](Plugin& plugin) {
    plugin.Received(SignalServer(signal), static_cast<const char*>(data), /*own=*/true);
  });
}

int OnDeparted(const void*, void*, const char* signal, const char*, void* data) {
  return Guarded([&](Plugin& plugin) {
    plugin.Departed(SignalServer(signal), static_cast<const char*>(data));
  });
}

int OnDisconnected(const void*, void*, const char*, const char*, void* data) {
  return Guarded([&](Plugin& plugin) { plugin.Disconnected(static_cast<const char*>(data)); });
}

int OnSetting(const void*, void*, const char* option, const char*) {
  return Guarded([&](Plugin& plugin) {
    // plugins.var.distline.NAME; the language is read where it is needed.
    const std::string name(option);
    const std::string prefix = "plugins.var.distline.";
    const std::string setting = name.starts_with(prefix) ? name.substr(prefix.size()) : name;
    if (setting == kChannelsSetting) return plugin.ReadChannels();
    if (setting == kStoreSetting) return plugin.ReadStore();
  });
}

int OnTimer(const void*, void*, int) {
  return Guarded([](Plugin& plugin) { plugin.Tick(); });
}

int OnCommand(const void*, void*, t_gui_buffer* buffer, int, char**, char** argvEol) {
  return Guarded([&](Plugin& plugin) {
    plugin.RunCommand(buffer, argvEol[1] == nullptr ? "" : argvEol[1]);
  });
}

void Describe(const char* setting, const char* fallback, const char* description) {
  if (!weechat_config_is_set_plugin(setting)) weechat_config_set_plugin(setting, fallback);
  weechat_config_set_desc_plugin(setting, description);
}

void HookEverything() {
  for (const char* signal : kReceived) {
    hooks.push_back(weechat_hook_signal(signal, &OnReceived, nullptr, nullptr));
  }
  hooks.push_back(weechat_hook_signal(kSent, &OnSent, nullptr, nullptr));
  hooks.push_back(weechat_hook_signal(kDeparted, &OnDeparted, nullptr, nullptr));
  hooks.push_back(weechat_hook_signal("irc_server_disconnected", &OnDisconnected, nullptr,
                                      nullptr));
  hooks.push_back(weechat_hook_config("plugins.var.distline.*", &OnSetting, nullptr, nullptr));
  hooks.push_back(weechat_hook_timer(1000, 0, 0, &OnTimer, nullptr, nullptr));
  hooks.push_back(weechat_hook_command(
      "distline", "battle map of distances in channel topics",
      "on|off [<server>.<#channel>] || status || map [<#channel>] || help",
      "    on: play in the channel (default: the current buffer's)\n"
      "   off: stop playing there; its map stays in the store\n"
      "status: channels played in, store folder, library\n"
      "   map: draw the channel's map in its buffer (only you see it)\n"
      "  help: these lines",
      "on|off|status|map|help", &OnCommand, nullptr, nullptr));
}

void UnhookEverything() {
  for (t_hook* hook : hooks) {
    if (hook != nullptr) weechat_unhook(hook);
  }
  hooks.clear();
}

}  // namespace
}  // namespace distline::weechat

int weechat_plugin_init(struct t_weechat_plugin* plugin, int, char*[]) {
  using namespace distline::weechat;
  weechat_plugin = plugin;
  Describe(kChannelsSetting, "", "channels to play in: SERVER.#channel, comma-separated");
  Describe(kStoreSetting, "",
           "folder of distance.ini and the history (default: ${weechat_data_dir}/distline)");
  Describe(kLanguageSetting, "en",
           "language of what the plugin says: en or ja; language.SERVER.#channel sets one "
           "channel's own");
  try {
    thePlugin = std::make_unique<Plugin>();
  } catch (const std::exception& error) {
    weechat_printf(nullptr, "%sdistline: %s", weechat_prefix("error"),
                   Escaped(error.what()).c_str());
    return WEECHAT_RC_ERROR;
  }
  HookEverything();
  return WEECHAT_RC_OK;
}

// Nothing is left waiting: the hooks go first, so no callback runs into a
// plugin half taken down; then the history is written whole.
int weechat_plugin_end(struct t_weechat_plugin*) {
  using namespace distline::weechat;
  UnhookEverything();
  try {
    thePlugin.reset();
  } catch (const std::exception& error) {
    weechat_printf(nullptr, "distline: %s", Escaped(error.what()).c_str());
  }
  return WEECHAT_RC_OK;
}
