/*
 * Builds the notices the bot sends to a channel. Each function picks its text by the Language
 * value, where any value other than Japanese gets English, and splices in the numbers, names or
 * map text it is given. The notices about lost moves share TheMapIs, so in both languages an empty
 * map reads as the channel having none.
 */
#include "host/irc/notice_texts.h"

namespace distline::irc {
namespace {

// How a notice names the map the channel shows.
std::string TheMapIs(Language language, std::string_view mapUtf8) {
  if (language == Language::Japanese) {
    return mapUtf8.empty() ? "距離線はありません" : "現在の距離線: " + std::string(mapUtf8);
  }
  return mapUtf8.empty() ? "the channel has no map" : "the map is " + std::string(mapUtf8);
}

}  // namespace

std::string TopicTooLongNotice(Language language, std::size_t bytes, std::size_t limit) {
  // Shown as "bytes/limit": 512 bytes against a limit of 390 give "512/390".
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
    // The Japanese text names Shift-JIS where the English one speaks of the map; `detail` is
    // appended unchanged in both.
    return "Shift-JIS で書けない文字があるため、実行しません: " + std::string(detail);
  }
  return "Not run, the map cannot hold this text: " + std::string(detail);
}

std::string ControlCharacterNotice(Language language, std::string_view shown) {
  if (language == Language::Japanese) {
    // `shown` goes inside the parentheses as given, with no escaping of its own.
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

// Both texts put TheMapIs in parentheses, so an empty shownMapUtf8 still makes a whole sentence.
std::string RefusedTopicNotice(Language language, std::string_view shownMapUtf8) {
  if (language == Language::Japanese) {
    return "トピックを変えられないため、直前の移動は反映されていません (" +
           TheMapIs(language, shownMapUtf8) +
           ")。ボットにチャンネルオペレータ権限を与えるか -t にしてから、やり直してください";
  }
  return "Cannot change the topic, so the last moves are lost (" +
         TheMapIs(language, shownMapUtf8) +
         "): give the bot channel-operator status or set the channel mode -t, then repeat them";
}

std::string UnechoedTopicNotice(Language language, std::string_view shownMapUtf8) {
  if (language == Language::Japanese) {
    return "サーバーが新しいトピックを返さなかったため、直前の移動は反映されていません (" +
           TheMapIs(language, shownMapUtf8) + ")。やり直してください";
  }
  return "The server did not show the new topic, so the last moves are lost (" +
         TheMapIs(language, shownMapUtf8) + "): please repeat them";
}

// `setter` opens the sentence in both languages and is placed as given, before the rest of the
// text.
std::string OverriddenNotice(Language language, std::string_view setter) {
  if (language == Language::Japanese) {
    return std::string(setter) +
           " がトピックを変えたため、送信待ちだった移動は取り消されました。新しいトピックの上でやり直してください";
  }
  return std::string(setter) +
         " set the topic, so the moves still waiting to be published were dropped: repeat them "
         "on the new map";
}

}  // namespace distline::irc
