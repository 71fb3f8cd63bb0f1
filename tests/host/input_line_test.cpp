#include "host/console/input_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace distline {
namespace {

struct Read {
  InputLineKind kind;
  std::string line;
  bool operator==(const Read&) const = default;
};

std::vector<Read> ReadAll(const std::string& text, std::size_t limit) {
  std::istringstream in(text);
  std::vector<Read> reads;
  std::string line;
  for (InputLineKind kind; (kind = ReadInputLine(in, line, limit)) != InputLineKind::End;) {
    reads.push_back({kind, line});
  }
  return reads;
}

TEST(InputLine, KeepsLinesUpToTheBoundAndSkipsTheRestOfALongerOne) {
  using enum InputLineKind;
  const struct {
    const char* name;
    std::string text;
    std::vector<Read> reads;
  } rows[] = {
      {"nothing", "", {}},
      {"lines", "ab\ncd\n", {{Line, "ab"}, {Line, "cd"}}},
      {"a last line without its end", "ab\ncd", {{Line, "ab"}, {Line, "cd"}}},
      {"empty lines", "\n\nx\n", {{Line, ""}, {Line, ""}, {Line, "x"}}},
      {"exactly the bound", "abcd\nx\n", {{Line, "abcd"}, {Line, "x"}}},
      {"one byte over", "abcde\nx\n", {{TooLong, "abcd"}, {Line, "x"}}},
      {"far over, then more", std::string(100'000, 'a') + "\nx\n", {{TooLong, "aaaa"}, {Line, "x"}}},
      {"far over at the end", "x\n" + std::string(100'000, 'a'), {{Line, "x"}, {TooLong, "aaaa"}}},
      {"a carriage return is a byte", "ab\r\n", {{Line, "ab\r"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ReadAll(row.text, 4), row.reads);
  }
}

// A stream of `size` bytes of 'a' and then "\nnext\n", made as it is read,
// so that a line far longer than any test could hold in memory can be fed.
class EndlessLine : public std::streambuf {
 public:
  explicit EndlessLine(std::size_t size) : left_(size) {}

 protected:
  int_type underflow() override {
    if (left_ == 0) {
      if (tailRead_) return traits_type::eof();
      tailRead_ = true;
      setg(tail_, tail_, tail_ + sizeof tail_ - 1);
      return traits_type::to_int_type(*gptr());
    }
    const std::size_t chunk = std::min(left_, sizeof block_);
    left_ -= chunk;
    std::fill_n(block_, chunk, 'a');
    setg(block_, block_, block_ + chunk);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::size_t left_;
  bool tailRead_ = false;
  char block_[65536];
  char tail_[7] = "\nnext\n";
};

// A line of 256 MiB is read through without being held: only the bound's
// worth is kept, and the line after it reads as usual.
TEST(InputLine, AHugeLineIsNeverHeld) {
  EndlessLine bytes(256u << 20);
  std::istream in(&bytes);
  std::string line;
  EXPECT_EQ(ReadInputLine(in, line), InputLineKind::TooLong);
  EXPECT_EQ(line.size(), kLongestInputLine);
  EXPECT_LE(line.capacity(), 2 * kLongestInputLine);
  EXPECT_EQ(ReadInputLine(in, line), InputLineKind::Line);
  EXPECT_EQ(line, "next");
  EXPECT_EQ(ReadInputLine(in, line), InputLineKind::End);
}

}  // namespace
}  // namespace distline
