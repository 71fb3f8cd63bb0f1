#include "host/web/pages.h"

#include "host/core/line_text_reader.h"
#include "host/web/escape.h"
#include "host/web/map_json.h"
#include "host/web/map_svg.h"

namespace distline::web {
namespace {

// How many history entries the page lists, newest first.
constexpr std::size_t kHistoryShown = 10;

std::string Head(std::string_view title, std::string_view extra = "") {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" + EscapeMarkup(title) + "</title>\n<link rel=\"stylesheet\" href=\"" +
         std::string(kStylePath) + "\">\n" + std::string(extra) + "</head>\n";
}

std::string TimeElement(std::chrono::system_clock::time_point when) {
  const auto iso = IsoTime(when);
  // The ISO text is digits, "-", ":", "T" and "Z": nothing to escape.
  return "<time datetime=\"" + iso + "\">" + iso + "</time>";
}

std::string ChangeLine(const TableSnapshot& channel) {
  if (channel.changedBy.empty()) return "";
  return "last change " + TimeElement(channel.changedAt) + " by <span class=\"nick\">" +
         EscapeMarkup(channel.changedBy) + "</span>";
}

std::string HistoryList(const TableSnapshot& channel) {
  if (channel.history.empty()) return "";
  std::string html =
      "<table class=\"history\">\n<thead><tr><th>when</th><th>who</th><th>what</th>"
      "<th>map after</th></tr></thead>\n<tbody>\n";
  std::size_t shown = 0;
  for (auto entry = channel.history.rbegin();
       entry != channel.history.rend() && shown < kHistoryShown; ++entry, ++shown) {
    html += "<tr><td>" + TimeElement(entry->when) + "</td><td class=\"nick\">" +
            EscapeMarkup(entry->who) + "</td><td>" +
            (entry->what.empty() ? std::string("set the topic") : EscapeMarkup(entry->what)) +
            "</td><td class=\"line\">" + EscapeMarkup(entry->line) + "</td></tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

}  // namespace

std::string ChannelPath(std::string_view channel) {
  return "/channel/" + PercentEncode(channel);
}

std::string EventsPath(std::string_view channel) {
  return "/events/" + PercentEncode(channel);
}

std::string IndexPage(const std::vector<const TableSnapshot*>& channels) {
  std::string html = Head("distline: the maps") +
                     "<body>\n<h1>Battle maps</h1>\n";
  if (channels.empty()) {
    html += "<p>No channel shows a map yet.</p>\n";
  } else {
    html += "<table class=\"channels\">\n<thead><tr><th>channel</th><th>characters</th>"
            "<th>last change</th><th>by</th></tr></thead>\n<tbody>\n";
    for (const TableSnapshot* channel : channels) {
      html += "<tr><td><a href=\"" + EscapeMarkup(ChannelPath(channel->name)) + "\">" +
              EscapeMarkup(channel->name) + "</a></td><td>" +
              std::to_string(ReadLineLabels(channel->line).size()) + "</td><td>" +
              TimeElement(channel->changedAt) + "</td><td class=\"nick\">" +
              EscapeMarkup(channel->changedBy) + "</td></tr>\n";
    }
    html += "</tbody>\n</table>\n";
  }
  return html + "</body>\n</html>\n";
}

std::string ChannelLivePart(const TableSnapshot& channel) {
  return "<div class=\"figure\">" + MapSvg(channel.line, "map of " + channel.name) +
         "</div>\n<p class=\"change\">" + ChangeLine(channel) + "</p>\n" + HistoryList(channel);
}

std::string ChannelPage(const TableSnapshot& channel) {
  const std::string path = ChannelPath(channel.name);
  // Without script the page reloads itself now and then instead.
  const std::string extra = "<script src=\"" + std::string(kScriptPath) +
                            "\" defer></script>\n"
                            "<noscript><meta http-equiv=\"refresh\" content=\"10\"></noscript>\n";
  return Head(channel.name + ": distline", extra) + "<body data-events=\"" +
         EscapeMarkup(EventsPath(channel.name)) + "\">\n<p><a href=\"/\">all maps</a></p>\n<h1>" +
         EscapeMarkup(channel.name) + "</h1>\n<div id=\"live\">\n" + ChannelLivePart(channel) +
         "</div>\n<p class=\"tools\"><a href=\"" + EscapeMarkup(path) + ".svg\">SVG</a> · <a href=\"" +
         EscapeMarkup(path) + ".json\">JSON</a> · <span id=\"status\">as of loading</span></p>\n"
         "</body>\n</html>\n";
}

std::string NotFoundPage() {
  return Head("distline: not found") +
         "<body>\n<h1>Not found</h1>\n<p>No map is shown here. <a href=\"/\">All maps</a></p>\n"
         "</body>\n</html>\n";
}

const std::string_view kStyleSheet = R"(body { font-family: IPAGothic, IPAPGothic, sans-serif;
  margin: 1.5em; color: #111; background: #fafafa; }
h1 { font-size: 1.4em; }
table { border-collapse: collapse; margin-top: 1em; }
th, td { border-bottom: 1px solid #ccc; padding: 0.25em 0.8em; text-align: left; }
.figure { overflow-x: auto; background: #fff; border: 1px solid #ddd; padding: 0.5em; }
/* The map shrinks to the window (a phone, a narrow pane) instead of
   hiding its last places behind a scroll bar. */
.figure svg { display: block; max-width: 100%; height: auto; }
.nick { font-weight: bold; }
.line { font-family: monospace; }
#status { color: #777; }
)";

// Listens to the channel's live stream and puts each newer part in place
// of the old one. The server sends markup it escaped itself.
const std::string_view kLiveScript = R"('use strict';
(function () {
  var events = document.body.getAttribute('data-events');
  var live = document.getElementById('live');
  var status = document.getElementById('status');
  if (!events || !live || !window.EventSource) return;
  var source = new EventSource(events);
  source.addEventListener('map', function (event) {
    live.innerHTML = event.data;
    status.textContent = 'live';
  });
  source.addEventListener('gone', function () {
    status.textContent = 'no longer shown';
    source.close();
  });
  source.onopen = function () { status.textContent = 'live'; };
  source.onerror = function () { status.textContent = 'reconnecting'; };
})();
)";

}  // namespace distline::web
