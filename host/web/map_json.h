// A channel's map as JSON, for tools: the line, the text of the topic after
// it ("rest", see host/core/topic.h), who changed it last and when, the
// places with their labels and melee groups, the gaps, the turn order the
// topic shows, and the history.
// Every string escaped.
//
//   {"channel":"#room","line":"A-5m-[B/C]","rest":"round 2",
//    "changedAt":"2026-12-15T03:00:00Z",
//    "changedBy":"alice",
//    "places":[{"position":0,"labels":["A"],"groups":[]},
//              {"position":5,"labels":["B","C"],"groups":[[0,1]]}],
//    "gaps":[{"metres":5,"compressed":false}],
//    "turn":{"round":2,"order":["A","B","C"],"acting":"B"},   (null without an order)
//    "history":[{"when":"...","who":"alice","what":"!set,A-5m-[B/C]","line":"A-5m-[B/C]"}]}
#pragma once

#include <chrono>
#include <string>

#include "host/web/table_board.h"

namespace distline::web {

std::string MapJson(const TableSnapshot& channel);

// "2026-12-15T03:00:00Z"; "" for a time never set.
std::string IsoTime(std::chrono::system_clock::time_point when);

}  // namespace distline::web
