#include "host/core/channel_key.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

// The names the store refuses as keys, and ones it keeps, legal on IRC alike.
TEST(StoreKeyProblem, RefusesWhatTheStoreRefuses) {
  const struct {
    const char* channel;
    std::optional<std::string> problem;
  } rows[] = {
      {"#room", std::nullopt},
      {"#練習", std::nullopt},
      {"&a[b];c", std::nullopt},
      {"#a=b", "it holds \"=\""},
      {"#a\nb", "it holds a line break"},
      {"#a\r", "it holds a line break"},
      {" #a", "it begins or ends with white space"},
      {"#a\t", "it begins or ends with white space"},
      {"[x]", "it begins with \"[\""},
      {";x", "it begins with \";\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.channel);
    EXPECT_EQ(StoreKeyProblem(row.channel), row.problem);
  }
}

}  // namespace
}  // namespace distline
