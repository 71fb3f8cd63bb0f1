/*
 * Builds every notice the IRC bot sends, as plain functions that take the language and the facts
 * to report and return a new string. Each function checks InJapanese and returns the Japanese
 * wording in that case, and the English wording for any other language. The functions share no
 * state. The two notices about a refused or unechoed topic describe the map still shown through
 * TheMapIs. The two notices about a topic set by someone else end with the names of the dropped
 * moves, built by the local DroppedPart helper.
 */
#include "host/core/text_catalogue.h"

#include "host/core/text_catalogue_words.h"

namespace distline {

// ---- The IRC bot's notices ---------------------------------------------

std::string TopicTooLongNotice(Language language, std::size_t bytes, std::size_t limit) {
  // Example: bytes 481 and limit 466 give "481/466".
  const std::string sizes = std::to_string(bytes) + "/" + std::to_string(limit);
  // Subtracts only when bytes exceed limit, so a call with bytes at or under the limit says "cut
  // 0" instead of wrapping the unsigned difference. Example: 481 and 466 give "15".
  const std::string over = std::to_string(bytes > limit ? bytes - limit : 0);
  if (InJapanese(language)) {
    return "距離線が長すぎてトピックに収まらないため、公開しません (" + sizes + " バイト): " +
           over + " バイト減らしてください。ラベルを短くする、キャラクターを減らす、"
           "距離線の後の文を短くする、のどれかで";
  }
  return "The map is too long for the topic, so it is not published (" + sizes + " bytes): cut " +
         over + " bytes with shorter labels, fewer characters or less text after the map";
}

// This is a fixed text with no channel or nick in it, unlike LostOpsAtRejoinNotice, which spells
// out the exact /mode commands.
std::string NeedsOpsNotice(Language language) {
  if (InJapanese(language)) {
    return "トピックを変えられません: "
           "ボットにチャンネルオペレータ権限を与えるか、チャンネルモードを -t にしてください";
  }
  return "Cannot change the topic: give the bot channel-operator status, or set the channel mode "
         "-t";
}

std::string LostOpsAtRejoinNotice(Language language, std::string_view channel,
                                  std::string_view botNick) {
  const std::string name(channel);
  // The channel and the nick are pasted verbatim. Example: "#battle" and "distbot" give "/mode
  // #battle +o distbot" and "/mode #battle -t".
  const std::string giveOp = "/mode " + name + " +o " + std::string(botNick);
  const std::string unlock = "/mode " + name + " -t";
  if (InJapanese(language)) {
    return "ボットはチャンネルオペレータ権限なしで戻りました。" + name +
           " のトピックはオペレータしか変えられない (+t) ため、ボットに権限を与えるか (" + giveOp +
           ")、モードを -t にする (" + unlock + ") まで、移動は反映されません";
  }
  return "The bot is back without channel-operator status, and only operators may set the "
         "topic of " + name + " (+t): no move is published until somebody gives it op (" +
         giveOp + ") or sets the mode -t (" + unlock + ")";
}

std::string StoppingText(Language language) {
  if (InJapanese(language)) return "実行しません: ボットは停止中です。少し待ってからやり直してください";
  return "Not run: the bot is stopping; try again in a moment";
}

// This names the same two fixes as LostOpsAtRejoinNotice, but without the /mode commands, because
// it goes to the one player whose move was not sent.
std::string TopicLockedText(Language language, std::string_view channel) {
  const std::string name(channel);
  if (InJapanese(language)) {
    return "実行しません: ボットは " + name +
           " のトピックを変えられません。ボットにチャンネルオペレータ権限を与えるか、モードを -t "
           "にしてください";
  }
  return "Not run: the bot cannot set the topic of " + name +
         ": give it channel-operator status, or set the mode -t";
}

// `shown` is inserted exactly as the caller rendered it (for example "\x1B"); nothing here escapes
// or checks it.
std::string ControlCharacterNotice(Language language, std::string_view shown) {
  if (InJapanese(language)) {
    return "制御文字 (" + std::string(shown) + ") を含むため、実行しません";
  }
  return "Not run, the command holds a control character (" + std::string(shown) + ")";
}

std::string UnsendableReplyNotice(Language language, std::string_view encodingName) {
  if (InJapanese(language)) {
    return "結果に " + std::string(encodingName) + " で送れない文字があります";
  }
  return "The result holds characters that " + std::string(encodingName) + " cannot carry";
}

// The parenthesis holds whatever TheMapIs writes for shownMapUtf8 in the chosen language, so the
// reader learns which map the store went back to.
std::string RefusedTopicNotice(Language language, std::string_view shownMapUtf8) {
  if (InJapanese(language)) {
    return "トピックを変えられないため、直前の移動は反映されていません (" +
           TheMapIs(language, shownMapUtf8) +
           ")。ボットにチャンネルオペレータ権限を与えるか -t にしてから、やり直してください";
  }
  return "Cannot change the topic, so the last moves are lost (" +
         TheMapIs(language, shownMapUtf8) +
         "): give the bot channel-operator status or set the channel mode -t, then repeat them";
}

std::string UnechoedTopicNotice(Language language, std::string_view shownMapUtf8) {
  if (InJapanese(language)) {
    return "サーバーが新しいトピックを返さなかったため、直前の移動は反映されていません (" +
           TheMapIs(language, shownMapUtf8) + ")。やり直してください";
  }
  return "The server did not show the new topic, so the last moves are lost (" +
         TheMapIs(language, shownMapUtf8) + "): please repeat them";
}

namespace {

// " (dropped: bob !left,1 ×2)" / "（取り消し: bob !left,1 ×2）", "" for no names.
std::string DroppedPart(Language language, std::string_view dropped) {
  // An empty `dropped` gives an empty string, so the notice ends right after its request to repeat
  // the moves. The Japanese form uses full-width parentheses with no leading space.
  if (dropped.empty()) return {};
  if (InJapanese(language)) return "（取り消し: " + std::string(dropped) + "）";
  return " (dropped: " + std::string(dropped) + ")";
}

}  // namespace

std::string OverriddenNotice(Language language, std::string_view setter,
                             std::string_view dropped) {
  if (InJapanese(language)) {
    return std::string(setter) +
           " がトピックを変えたため、送信待ちだった移動は取り消されました。新しいトピックの上でやり"
           "直してください" +
           DroppedPart(language, dropped);
  }
  // The English sentence begins with the setter's nick as given, so its case is whatever the
  // nick's case is.
  return std::string(setter) +
         " set the topic, so the moves still waiting to be published were dropped: repeat them "
         "on the new map" +
         DroppedPart(language, dropped);
}

std::string HandSetTopicBackNotice(Language language, std::string_view setter,
                                   std::string_view topic, bool movesDropped,
                                   std::string_view dropped) {
  const std::string who(setter);
  // Names are built only when movesDropped is true; with movesDropped false, any `dropped` text is
  // ignored.
  const std::string names = movesDropped ? DroppedPart(language, dropped) : std::string();
  if (InJapanese(language)) {
    // The Japanese sentence names the setter twice: once as the one who set the topic, once as the
    // owner of the topic put back.
    return who + " が設定したトピックの後に、送信済みだった古い距離線が届いたため、" + who +
           " のトピックに戻しました" +
           (movesDropped ? "。送信待ちだった移動は取り消されたので、この距離線の上でやり直してください"
                         : "") +
           names + ": " + std::string(topic);
  }
  // The hand-set topic comes last, after ": ", so the notice ends with the exact topic that is
  // back. The English line starts in lower case.
  return "the bot's older map reached the channel after the topic " + who +
         " set, so that topic is back" +
         (movesDropped ? "; the moves still waiting were dropped: repeat them on this map" : "") +
         names + ": " + std::string(topic);
}

std::string CommandsInChannelsNotice(Language language, std::string_view helpWord) {
  const std::string help(helpWord);
  if (InJapanese(language)) {
    // With no help word, the second clause is left out and only the first sentence remains.
    return "コマンドは私のいるチャンネルで使ってください" +
           (help.empty() ? std::string() : "。ここでは " + help + " だけに答えます");
  }
  return "Commands work in a channel I play in" +
         (help.empty() ? std::string() : "; here I answer only " + help);
}

std::string InvitationDeclinedNotice(Language language, std::string_view channel,
                                     DeclinedInvitation why, std::size_t limit) {
  const std::string name(channel);
  if (InJapanese(language)) {
    // limit is read only for TooManyChannels. UnusableName breaks out of the switch and falls to
    // the return below it, which also serves any value outside the three enumerators.
    switch (why) {
      case DeclinedInvitation::NotInSettings:
        return name + " には入りません: 設定にあるチャンネルでのみ遊びます";
      case DeclinedInvitation::TooManyChannels:
        return name + " には入りません: 招待で入ったチャンネルがすでに " +
               std::to_string(limit) + " あります";
      case DeclinedInvitation::UnusableName:
        break;
    }
    return name + " には入りません: このチャンネルの距離線は保存できません";
  }
  switch (why) {
    case DeclinedInvitation::NotInSettings:
      return "I am not joining " + name + ": I play only in the channels my settings name";
    case DeclinedInvitation::TooManyChannels:
      return "I am not joining " + name + ": I am in " + std::to_string(limit) +
             " channels by invitation already";
    case DeclinedInvitation::UnusableName:
      break;
  }
  return "I am not joining " + name + ": the map of this channel cannot be stored";
}

}  // namespace distline
