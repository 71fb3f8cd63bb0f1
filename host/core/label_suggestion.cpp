/*
 * Suggests the map label a player probably meant. Labels are compared with ASCII case and
 * full-width forms folded, and the first match in map order wins.
 */
#include "host/core/label_suggestion.h"

#include <algorithm>

#include "host/core/ascii.h"
#include "host/core/forgiving_input.h"

namespace distline {

std::optional<std::string> LabelInOtherCase(std::string_view typed,
                                            const std::vector<std::string>& labels) {
  // An exact match means nothing needs suggesting.
  if (std::find(labels.begin(), labels.end(), typed) != labels.end()) return std::nullopt;
  const std::string key = AsciiLower(FoldFullWidth(typed));
  for (const auto& label : labels) {
    if (AsciiLower(FoldFullWidth(label)) == key) return label;
  }
  return std::nullopt;
}

}  // namespace distline
