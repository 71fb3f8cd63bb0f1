// The commands that edit the line: Move, Add and Delete. Each takes the
// fields of the user's argument word (the label field already filled with
// the default label when it was empty) and edits the line in place.
#pragma once

#include <string_view>

#include "line/distance_line.h"
#include "line/text.h"

namespace distance {

// Fields: direction word, metres, label. The direction word "#左" moves
// towards the start of the line, any other towards its end. A move that
// would put the label outside the 32-bit range, or more than 2147483647 m
// from another entry, leaves the line unchanged: its text could not be read
// back as it stands.
void MoveCommand(DistanceLine& line, const Fields& fields);

// Fields: command word, position, label. The label goes behind whatever
// already stands at the position. As for a move, a position more than
// 2147483647 m from another entry leaves the line unchanged.
void AddCommand(DistanceLine& line, const Fields& fields);

// Fields: command word, label.
void DeleteCommand(DistanceLine& line, const Fields& fields);

// True when a label written into a line text would read back as itself:
// it holds no "-" or "/", and no bracket where a character starts, unless
// it is exactly one of the markers "[" and "]".
bool IsWritableLabel(std::string_view label);

}  // namespace distance
