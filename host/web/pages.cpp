/*
 * Builds the site's HTML: the list of channels, a channel's page, the not-found page, the live
 * part a channel page embeds, and the text of the style sheet and the script. Outside values such
 * as names, nicks and map lines go through EscapeMarkup, and the fixed words go through Text,
 * which is the same escape. ChannelPage wraps ChannelLivePart in #live and names the events path
 * in data-events; the script reads both and replaces the contents of #live with each 'map' event's
 * data. Both SVG forms are always emitted, and the style sheet shows one of them depending on the
 * window's width.
 */
#include "host/web/pages.h"

#include "host/core/line_text_reader.h"
#include "host/web/escape.h"
#include "host/web/map_json.h"
#include "host/web/map_svg.h"
#include "host/web/page_language.h"
#include "host/web/turn_view.h"

namespace distline::web {
namespace {

// How many history entries the page lists, newest first.
constexpr std::size_t kHistoryShown = 10;

std::string Text(std::string_view words) { return EscapeMarkup(words); }

// The title is escaped, but `extra` goes in raw before </head>, so a caller must pass markup that
// is already well formed.
std::string Head(const PageWords& words, std::string_view title, std::string_view extra = "") {
  return "<!DOCTYPE html>\n<html lang=\"" + std::string(words.htmlLanguage) +
         "\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" + EscapeMarkup(title) + "</title>\n<link rel=\"stylesheet\" href=\"" +
         std::string(kStylePath) + "\">\n" + std::string(extra) + "</head>\n";
}

// The same ISO text serves as the machine-readable datetime attribute and as the text shown.
std::string TimeElement(std::chrono::system_clock::time_point when) {
  const auto iso = IsoTime(when);
  // The ISO text is digits, "-", ":", "T" and "Z": nothing to escape.
  return "<time datetime=\"" + iso + "\">" + iso + "</time>";
}

// With no nick recorded the line is empty and the paragraph stays empty. The parts join as "last
// change <time> by <nick>" in English and "最終変更 <time>（<nick>）" in Japanese.
std::string ChangeLine(const TableSnapshot& channel, const PageWords& words) {
  if (channel.changedBy.empty()) return "";
  return Text(words.lastChange) + TimeElement(channel.changedAt) + Text(words.lastChangeBy) +
         "<span class=\"nick\">" + EscapeMarkup(channel.changedBy) + "</span>" +
         Text(words.lastChangeEnd);
}

std::string HeaderRow(std::initializer_list<std::string_view> columns) {
  std::string html = "<thead><tr>";
  for (const auto column : columns) html += "<th>" + Text(column) + "</th>";
  return html + "</tr></thead>\n";
}

// Walks the history from its back, so the newest entry comes first. With 25 entries it shows the
// 25th down to the 16th and stops at kHistoryShown.
std::string HistoryList(const TableSnapshot& channel, const PageWords& words) {
  if (channel.history.empty()) return "";
  std::string html = "<table class=\"history\">\n" +
                     HeaderRow({words.whenColumn, words.whoColumn, words.whatColumn,
                                words.mapAfterColumn}) +
                     "<tbody>\n";
  std::size_t shown = 0;
  for (auto entry = channel.history.rbegin();
       entry != channel.history.rend() && shown < kHistoryShown; ++entry, ++shown) {
    html += "<tr><td class=\"when\">" + TimeElement(entry->when) + "</td><td class=\"nick\">" +
            EscapeMarkup(entry->who) + "</td><td class=\"what\">" +
            (entry->what.empty() ? Text(words.topicSetByHand) : EscapeMarkup(entry->what)) +
            "</td><td class=\"line\">" + EscapeMarkup(entry->line) + "</td></tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

// The turn order beside the map: the round, then the labels in the order
// they act, the acting one marked; labels the topic left out are counted.
std::string TurnList(const TableSnapshot& channel, const PageWords& words) {
  // Without a turn to show, the list is left out entirely.
  const auto turn = ShownTurn(channel);
  if (!turn) return "";
  const TurnOrder& order = turn->shown;
  std::string html = "<section class=\"turn\" aria-label=\"" + Text(words.turnOrder) +
                     "\">\n<h2 class=\"round\" data-round=\"" + std::to_string(order.round) +
                     "\">" + Text(words.roundBefore) + std::to_string(order.round) +
                     Text(words.roundAfter) + "</h2>\n<ol>\n";
  for (std::size_t at = 0; at < order.labels.size(); ++at) {
    // Only the label whose index equals order.acting is marked; an index past the end marks none.
    const bool acting = at == order.acting;
    html += std::string(acting ? "<li class=\"acting\" aria-current=\"step\">" : "<li>") +
            EscapeMarkup(order.labels[at]) +
            (acting ? " <span class=\"acts\">(" + Text(words.actsNow) + ")</span>" : "") +
            "</li>\n";
  }
  // Labels the topic left out are shown only as a count, e.g. "…+3".
  if (turn->leftOut > 0) {
    html += "<li class=\"left-out\">\u2026+" + std::to_string(turn->leftOut) + "</li>\n";
  }
  return html + "</ol>\n</section>\n";
}

}  // namespace

// The channel name is percent-encoded into the path; where the path goes into an attribute it is
// also markup-escaped, as a separate layer.
std::string ChannelPath(std::string_view channel) {
  return "/channel/" + PercentEncode(channel);
}

std::string EventsPath(std::string_view channel) {
  return "/events/" + PercentEncode(channel);
}

std::string IndexPage(const std::vector<const TableSnapshot*>& channels, Language language) {
  const PageWords& words = WordsOf(language);
  std::string html = Head(words, words.listTitle) + "<body>\n<h1>" + Text(words.listHeading) +
                     "</h1>\n";
  if (channels.empty()) {
    html += "<p>" + Text(words.noChannel) + "</p>\n";
  } else {
    html += "<table class=\"channels\">\n" +
            HeaderRow({words.channelColumn, words.charactersColumn, words.lastChangeColumn,
                       words.byColumn}) +
            "<tbody>\n";
    for (const TableSnapshot* channel : channels) {
      // The count column is the number of labels read from the channel's map line.
      html += "<tr><td class=\"channel\"><a href=\"" + EscapeMarkup(ChannelPath(channel->name)) +
              "\">" + EscapeMarkup(channel->name) + "</a></td><td class=\"count\">" +
              std::to_string(ReadLineLabels(channel->line).size()) + "</td><td class=\"when\">" +
              TimeElement(channel->changedAt) + "</td><td class=\"nick\">" +
              EscapeMarkup(channel->changedBy) + "</td></tr>\n";
    }
    html += "</tbody>\n</table>\n";
  }
  return html + "</body>\n</html>\n";
}

// The title and the acting label are computed once and shared by the wide and tall SVGs, so both
// mark the same label.
std::string ChannelLivePart(const TableSnapshot& channel, Language language) {
  const PageWords& words = WordsOf(language);
  const std::string title = MapTitle(channel.name, language);
  const std::string acting = ActingLabel(channel);
  return "<div class=\"board\">\n<div class=\"figure wide\">" +
         MapSvg(channel.line, title, language, acting) + "</div>\n<div class=\"figure tall\">" +
         MapSvgTall(channel.line, title, language, acting) + "</div>\n" +
         TurnList(channel, words) + "</div>\n<p class=\"change\">" + ChangeLine(channel, words) +
         "</p>\n" + HistoryList(channel, words);
}

// Without script, the noscript refresh reloads the page every 10 seconds.
std::string ChannelPage(const TableSnapshot& channel, Language language) {
  const PageWords& words = WordsOf(language);
  const std::string path = ChannelPath(channel.name);
  // Without script the page reloads itself now and then instead.
  const std::string extra = "<script src=\"" + std::string(kScriptPath) +
                            "\" defer></script>\n"
                            "<noscript><meta http-equiv=\"refresh\" content=\"10\"></noscript>\n";
  // The script shows the stream's state in the page's language.
  const std::string status = "<span id=\"status\" data-live=\"" + Text(words.live) +
                             "\" data-reconnecting=\"" + Text(words.reconnecting) +
                             "\" data-gone=\"" + Text(words.gone) + "\">" +
                             Text(words.asOfLoading) + "</span>";
  // data-events tells the script which stream to open; the page title passes through Head's
  // escape.
  return Head(words, channel.name + ": distline", extra) + "<body data-events=\"" +
         EscapeMarkup(EventsPath(channel.name)) + "\">\n<p><a href=\"/\">" + Text(words.allMaps) +
         "</a></p>\n<h1>" + EscapeMarkup(channel.name) + "</h1>\n<div id=\"live\">\n" +
         ChannelLivePart(channel, language) + "</div>\n<p class=\"tools\"><a href=\"" +
         EscapeMarkup(path) + ".svg\">SVG</a> · <a href=\"" + EscapeMarkup(path) +
         ".png\">PNG</a> · <a href=\"" + EscapeMarkup(path) + ".json\">JSON</a> · " + status +
         "</p>\n</body>\n</html>\n";
}

// Uses no channel data, only the fixed words of the chosen language.
std::string NotFoundPage(Language language) {
  const PageWords& words = WordsOf(language);
  return Head(words, words.notFoundTitle) + "<body>\n<h1>" + Text(words.notFoundHeading) +
         "</h1>\n<p>" + Text(words.notFoundText) + " <a href=\"/\">" + Text(words.allMaps) +
         "</a></p>\n</body>\n</html>\n";
}

// By default the wide figure shows and the tall one is hidden. At 640px or narrower they swap, and
// table rows become blocks with the header row hidden, so the class names used in the markup above
// must stay in step with these rules.
const std::string_view kStyleSheet = R"(body { font-family: IPAGothic, IPAPGothic, sans-serif;
  margin: 1.5em; color: #111; background: #fafafa; }
h1 { font-size: 1.4em; overflow-wrap: anywhere; }
table { border-collapse: collapse; margin-top: 1em; }
th, td { border-bottom: 1px solid #ccc; padding: 0.25em 0.8em; text-align: left; }
.figure { overflow-x: auto; background: #fff; border: 1px solid #ddd; padding: 0.5em; }
/* The map shrinks to the window (a narrow pane) instead of hiding its
   last places behind a scroll bar. */
.figure svg { display: block; max-width: 100%; height: auto; }
.figure.tall { display: none; }
/* The turn order stands beside the map, the acting label marked as in
   the picture. */
.board { display: flex; flex-wrap: wrap; gap: 1em; align-items: flex-start; }
.board .figure { flex: 1 1 30em; min-width: 0; }
.turn { flex: 0 0 auto; }
.turn h2 { font-size: 1.1em; margin: 0 0 0.3em 0; }
.turn ol { margin: 0; padding-left: 1.6em; }
.turn li.acting { color: #a33; font-weight: bold; }
.turn .acts { font-weight: normal; font-size: 0.9em; }
.nick { font-weight: bold; }
.line { font-family: monospace; overflow-wrap: anywhere; }
#status { color: #777; }
/* A phone: the map drawn down the page, so that its labels keep their
   size however many places it has, and each row of a table as a block
   of its own, so that nothing runs off the edge. */
@media (max-width: 640px) {
  body { margin: 0.6em; }
  .figure.wide { display: none; }
  .figure.tall { display: block; }
  table { width: 100%; }
  thead { display: none; }
  tbody, tr, td { display: block; }
  tr { border-bottom: 1px solid #ccc; padding: 0.4em 0; }
  td { border: none; padding: 0.1em 0; }
  td.when, td.nick, td.count { display: inline-block; margin-right: 0.8em; }
}
)";

// Listens to the channel's live stream and puts each newer part in place
// of the old one. The server sends markup it escaped itself.
//
// A browser gives up on a stream that is refused (the bot stopping, not
// back yet, or not showing the channel yet), so the page tries again on
// its own, waiting a little longer each time up to 5 s; the first part
// of the new stream is the whole map and history as they are then.
const std::string_view kLiveScript = R"('use strict';
(function () {
  var events = document.body.getAttribute('data-events');
  var live = document.getElementById('live');
  var status = document.getElementById('status');
  if (!events || !live || !status || !window.EventSource) return;
  var source = null;
  var retry = null;
  var wait = 1000;
  var gone = false;
  function say(state) {
    status.textContent = status.getAttribute('data-' + state) || state;
  }
  function again() {
    if (source) source.close();
    source = null;
    if (retry !== null) return;
    retry = setTimeout(connect, wait);
    wait = Math.min(wait * 2, 5000);
  }
  function connect() {
    retry = null;
    source = new EventSource(events);
    source.addEventListener('map', function (event) {
      live.innerHTML = event.data;
      wait = 1000;
      gone = false;
      say('live');
    });
    source.addEventListener('gone', function () {
      gone = true;
      say('gone');
      again();
    });
    source.onopen = function () { if (!gone) say('live'); };
    source.onerror = function () {
      if (!gone) say('reconnecting');
      again();
    };
  }
  connect();
})();
)";

}  // namespace distline::web
