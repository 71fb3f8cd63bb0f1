// The queries: how far apart two labels stand, and which labels stand
// within a distance of a label. They only read the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "line/distance_line.h"

namespace distance {

// The distance in metres between the first entries of `a` and `b`; 0 when
// either is missing. Saturates at the highest 32-bit value.
std::int32_t LabelDistance(const DistanceLine& line, std::string_view a, std::string_view b);

// The labels, in line order and joined by ",", of every entry (markers
// left out) whose position lies within `range` metres of the first entry of
// `centre`, both bounds included; "" when the centre is missing.
std::string LabelsInRange(const DistanceLine& line, std::string_view centre, std::int32_t range);

}  // namespace distance
