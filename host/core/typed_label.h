// A label as a player types it, against the label the map holds.
//
// The map is kept in CP932, so a label goes UTF-8 -> CP932 -> UTF-8 on its
// way into the topic, and a few characters come back as others: "¥" is
// stored as "\", "—" as "―", "〜" as "～", "‾" as "~". The library finds a
// label by its CP932 bytes, so a typed "¥" names the stored "\"; the host's
// own checks compare the same way, or a player could add a label and then
// never name it again.
//
// "[" and "]" mark melee groups in the map; typed inside a label they would
// reshape groups and move characters nobody named.
#pragma once

#include <string>
#include <string_view>

namespace distline {

// `typed` (UTF-8) as it comes back from the store: after the round trip
// through CP932. A label CP932 cannot hold comes back unchanged (it never
// reaches the library; the command is refused for it elsewhere).
// Example: AsStoredLabel("¥") -> "\"
//          AsStoredLabel("Bob") -> "Bob"
std::string AsStoredLabel(std::string_view typed);

// Whether a typed label holds "[" or "]", the melee group markers.
bool HoldsGroupMarker(std::string_view typed);

}  // namespace distline
