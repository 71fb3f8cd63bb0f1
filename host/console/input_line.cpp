/*
 * Reads one line a byte at a time from the stream's buffer. At most `limit` bytes are stored, and
 * the rest is read up to the newline and dropped, so memory stays bounded.
 */
#include "host/console/input_line.h"

#include <istream>
#include <streambuf>

namespace distline {

InputLineKind ReadInputLine(std::istream& in, std::string& line, std::size_t limit) {
  line.clear();
  std::streambuf* bytes = in.rdbuf();
  if (bytes == nullptr || !in.good()) return InputLineKind::End;
  bool readAny = false;
  bool kept = true;
  for (;;) {
    const int next = bytes->sbumpc();
    if (std::char_traits<char>::eq_int_type(next, std::char_traits<char>::eof())) {
      // Failbit is set only when no byte came, so a last line without a newline still counts;
      // eofbit makes the next call return End.
      in.setstate(readAny ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
      if (!readAny) return InputLineKind::End;
      break;
    }
    readAny = true;
    const char byte = std::char_traits<char>::to_char_type(next);
    if (byte == '\n') break;
    if (line.size() < limit) {
      line.push_back(byte);
    } else {
      kept = false;
    }
  }
  return kept ? InputLineKind::Line : InputLineKind::TooLong;
}

}  // namespace distline
