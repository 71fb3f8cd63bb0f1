#include "host/irc/notice_texts.h"

namespace distline::irc {

std::string TopicTooLongNotice(Language language, std::size_t bytes, std::size_t limit) {
  const std::string sizes = std::to_string(bytes) + "/" + std::to_string(limit);
  if (language == Language::Japanese) {
    return "距離線が長すぎてトピックに収まらないため、公開しません (" + sizes + " バイト)";
  }
  return "The map is too long for the topic, so it is not published (" + sizes + " bytes)";
}

std::string NeedsOpsNotice(Language language) {
  if (language == Language::Japanese) {
    return "トピックを変えられません: ボットにチャンネルオペレータ権限を与えるか、チャンネルモードを -t にしてください";
  }
  return "Cannot change the topic: give the bot channel-operator status, or set the channel mode -t";
}

std::string UnmappableInputNotice(Language language, std::string_view detail) {
  if (language == Language::Japanese) {
    return "Shift-JIS で書けない文字があるため、実行しません: " + std::string(detail);
  }
  return "Not run, the map cannot hold this text: " + std::string(detail);
}

std::string ControlCharacterNotice(Language language, std::string_view shown) {
  if (language == Language::Japanese) {
    return "制御文字 (" + std::string(shown) + ") を含むため、実行しません";
  }
  return "Not run, the command holds a control character (" + std::string(shown) + ")";
}

std::string UnsendableReplyNotice(Language language, std::string_view encodingName) {
  if (language == Language::Japanese) {
    return "結果に " + std::string(encodingName) + " で送れない文字があります";
  }
  return "The result holds characters that " + std::string(encodingName) + " cannot carry";
}

}  // namespace distline::irc
