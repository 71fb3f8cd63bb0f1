// SASL PLAIN, the way IRC carries it: the credentials base64-encoded and cut
// into AUTHENTICATE lines of at most 400 bytes each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace distline::irc {

// The AUTHENTICATE lines that answer the server's "AUTHENTICATE +":
//   AUTHENTICATE AGRpc3Rib3QAc2VjcmV0      ("\0distbot\0secret")
// A payload whose last piece is exactly 400 bytes (or an empty one) is
// closed by "AUTHENTICATE +".
std::vector<std::string> SaslPlainLines(std::string_view user, std::string_view password);

std::string Base64(std::string_view bytes);

}  // namespace distline::irc
