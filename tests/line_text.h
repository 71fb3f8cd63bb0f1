// Test helpers: lines written compactly as "A(0) [(5) B(5) ](5)".
#pragma once

#include <sstream>
#include <string>

#include "line/distance_line.h"

namespace distance::testing {

// Builds a line from "label(position)" items separated by spaces; "~" stands
// for the empty label.
inline DistanceLine MakeLine(const std::string& items) {
  DistanceLine line;
  std::istringstream in(items);
  std::string item;
  while (in >> item) {
    auto open = item.rfind('(');
    std::string label = item.substr(0, open);
    if (label == "~") label.clear();
    line.push_back({label, std::stoi(item.substr(open + 1))});
  }
  return line;
}

inline std::string Describe(const DistanceLine& line) {
  std::string out;
  for (const auto& entry : line) {
    if (!out.empty()) out += ' ';
    out += (entry.label.empty() ? "~" : entry.label) + "(" + std::to_string(entry.position) + ")";
  }
  return out;
}

inline std::string ParseToText(const std::string& text) {
  DistanceLine line = ParseLine(text);
  return Describe(line);
}

}  // namespace distance::testing
