// The line store: the last line each channel's topic held, kept in
// distance.ini in the store's folder (the current directory, or on POSIX
// systems the folder DISTANCE_STORE_DIR names), section "Distance", one key
// per channel. Nothing of it is held in memory between calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace distance {

// The full path of distance.ini in the store's folder; nothing when the
// folder cannot be had, is named by no absolute path, or the path would not
// fit the platform's limit.
std::optional<std::string> IniFilePath();

// The stored line of `channel` (cut to 4095 bytes), or "" when there is none.
std::string LoadLine(std::string_view channel);

// Records a channel's topic: a topic that holds "-" or "/" is stored as the
// line, any other topic removes the channel's line. A line in quotation
// marks ("A"-5m-"B") gets one more pair in the file, which the read takes
// off again. A line that would not read back whole (ReadsBackWhole) leaves
// the stored line as it was.
void SaveTopic(std::string_view channel, std::string_view topic);

// True when a topic is taken for a distance line: it holds "-" or "/".
bool IsLineTopic(std::string_view topic);

// True when `channel` can be a key of the store: one that holds CR, LF or
// "=", begins with "[" or ";", or begins or ends with white space would add
// sections or keys to the file or reach another channel's line.
bool IsStorableChannel(std::string_view channel);

// True when `line` can be a value of the store (no CR or LF).
bool IsStorableLine(std::string_view line);

// True when `line` is short enough to be read back whole: at most 4095
// bytes, or 4094 when it starts and ends with the same quotation mark.
bool ReadsBackWhole(std::string_view line);

}  // namespace distance
