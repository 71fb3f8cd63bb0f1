// The Shift-JIS (code page 932) words of the command interface, spelled out
// byte by byte so that the encoding of a source file can never change them.
#pragma once

#include <string_view>

#include "distance.h"

namespace distance {

// "#左": the direction word that moves a label towards the start of the line.
// Hosts read it from the public header too, so both spell it the same.
inline constexpr std::string_view kLeftDirectionWord = DISTANCE_LEFT_WORD;

// "距離" (distance), the word of the Dist reply.
inline constexpr std::string_view kDistanceWord = "\x8B\x97\x97\xA3";

// "範囲" (range), the word of the Range reply.
inline constexpr std::string_view kRangeWord = "\x94\xCD\x88\xCD";

}  // namespace distance
