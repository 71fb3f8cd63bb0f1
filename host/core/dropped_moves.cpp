/*
 * Groups consecutive moves by the same nick and command into runs, names each run, and joins the
 * names until maxBytes would be passed, then counts the moves left out.
 */
#include "host/core/dropped_moves.h"

#include <utility>

namespace distline {
namespace {

// Points into the caller's vector, which must outlive the runs.
struct Run {
  const HistoryEntry* move;
  std::size_t count;
};

std::vector<Run> Runs(const std::vector<HistoryEntry>& moves) {
  std::vector<Run> runs;
  for (const HistoryEntry& move : moves) {
    if (!runs.empty() && runs.back().move->nick == move.nick &&
        runs.back().move->command == move.command) {
      ++runs.back().count;
    } else {
      runs.push_back({&move, 1});
    }
  }
  return runs;
}

std::string Named(const Run& run) {
  std::string text = run.move->nick + " " + run.move->command;
  if (run.count > 1) text += " ×" + std::to_string(run.count);
  return text;
}

}  // namespace

std::string DroppedMovesList(const std::vector<HistoryEntry>& moves, std::size_t maxBytes,
                             Language language) {
  const bool japanese = language == Language::Japanese;
  const std::string separator = japanese ? "、" : ", ";
  std::string list;
  std::size_t leftOut = 0;
  for (const Run& run : Runs(moves)) {
    const std::string named = Named(run);
    const std::size_t added = (list.empty() ? 0 : separator.size()) + named.size();
    // Once a run does not fit, every later run is counted as left out, even a shorter one, so the
    // names keep their order. For example, with maxBytes 12, "bob !left,1 ×2" takes 15 bytes (× is
    // two), so the list stays empty, and with ann's one move the result is "and 3 more".
    if (leftOut > 0 || list.size() + added > maxBytes) {
      leftOut += run.count;
      continue;
    }
    if (!list.empty()) list += separator;
    list += named;
  }
  if (leftOut > 0) {
    list += japanese ? (list.empty() ? "" : "、") + std::string("ほか") + std::to_string(leftOut) + "件"
                     : (list.empty() ? "" : " ") + std::string("and ") + std::to_string(leftOut) +
                           " more";
  }
  return list;
}

}  // namespace distline
