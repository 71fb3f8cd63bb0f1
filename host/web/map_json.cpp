/*
 * Builds the map's JSON by hand from string pieces. MapJson lays out the channel's line only to
 * get the parsed places, their stacks and which gaps are compressed. It then appends places, gaps,
 * the turn order and the history, each from its own helper. Every outside string goes through
 * JsonString, and every number through std::to_string.
 */
#include "host/web/map_json.h"

#include <ctime>

#include "host/core/map_layout.h"
#include "host/core/topic.h"
#include "host/web/escape.h"
#include "host/web/turn_view.h"

namespace distline::web {
namespace {

std::string PlacesJson(const ScaledMap& map) {
  std::string json = "[";
  for (const auto& place : map.places) {
    // A size above 1 means an element already follows "[", so a comma is needed first.
    if (json.size() > 1) json += ",";
    json += "{\"position\":" + std::to_string(place.position) + ",\"labels\":[";
    for (std::size_t i = 0; i < place.stack.labels.size(); ++i) {
      json += (i ? "," : "") + JsonString(place.stack.labels[i].label);
    }
    json += "],\"groups\":[";
    for (std::size_t i = 0; i < place.stack.groups.size(); ++i) {
      const auto& group = place.stack.groups[i];
      // Each group is a [first,last] pair of row indices into the place's labels; B and C grouped
      // give [0,1].
      json += (i ? ",[" : "[") + std::to_string(group.first) + "," +
              std::to_string(group.last) + "]";
    }
    json += "]}";
  }
  return json + "]";
}

std::string GapsJson(const ScaledMap& map) {
  std::string json = "[";
  for (const auto& gap : map.gaps) {
    if (json.size() > 1) json += ",";
    json += "{\"metres\":" + std::to_string(gap.metres) +
            ",\"compressed\":" + (gap.compressed ? "true" : "false") + "}";
  }
  return json + "]";
}

std::string HistoryJson(const TableSnapshot& channel) {
  std::string json = "[";
  for (const auto& entry : channel.history) {
    if (json.size() > 1) json += ",";
    json += "{\"when\":" + JsonString(IsoTime(entry.when)) + ",\"who\":" + JsonString(entry.who) +
            ",\"what\":" + JsonString(entry.what) + ",\"line\":" + JsonString(entry.line) + "}";
  }
  return json + "]";
}

}  // namespace

std::string IsoTime(std::chrono::system_clock::time_point when) {
  // A default time point stands for "never set". A time that really is the clock's epoch therefore
  // also comes out as "".
  if (when == std::chrono::system_clock::time_point{}) return "";
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
  // gmtime_r gives UTC to match the trailing Z and writes into `parts` rather than into shared
  // storage.
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

namespace {

// The turn order the topic shows after the map, or null: the round, the
// labels shown (a topic cut short leaves some out) and the acting one.
std::string TurnJson(const TableSnapshot& channel) {
  const auto turn = ShownTurn(channel);
  // No turn order gives the JSON literal null, not a string.
  if (!turn) return "null";
  const TurnOrder& order = turn->shown;
  std::string labels = "[";
  for (std::size_t i = 0; i < order.labels.size(); ++i) {
    labels += (i ? "," : "") + JsonString(order.labels[i]);
  }
  // The "[" of the labels is closed by the "]" that opens the next piece of text.
  return "{\"round\":" + std::to_string(order.round) + ",\"order\":" + labels +
         "],\"acting\":" + JsonString(order.ActingLabel()) + "}";
}

}  // namespace

std::string MapJson(const TableSnapshot& channel) {
  // Only the order and the compression matter here, not the x of a place.
  const ScaledMap map = LayOutToScale(ReadLinePlaces(channel.line), {}, 1000);
  return "{\"channel\":" + JsonString(channel.name) + ",\"line\":" + JsonString(channel.line) +
         ",\"rest\":" + JsonString(channel.rest) +
         ",\"changedAt\":" + JsonString(IsoTime(channel.changedAt)) +
         ",\"changedBy\":" + JsonString(channel.changedBy) + ",\"places\":" + PlacesJson(map) +
         ",\"gaps\":" + GapsJson(map) + ",\"turn\":" + TurnJson(channel) +
         ",\"history\":" + HistoryJson(channel) + "}\n";
}

}  // namespace distline::web
