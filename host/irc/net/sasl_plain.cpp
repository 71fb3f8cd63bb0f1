/*
 * Builds the SASL PLAIN answer: the credentials joined with NUL bytes, base64-encoded by OpenSSL's
 * EVP_EncodeBlock, and cut into AUTHENTICATE lines of kPieceBytes each.
 */
#include "host/irc/net/sasl_plain.h"

#include <openssl/evp.h>

namespace distline::irc {
namespace {

constexpr std::size_t kPieceBytes = 400;

}  // namespace

std::string Base64(std::string_view bytes) {
  // Four output bytes per started group of three input bytes, plus one for the NUL that
  // EVP_EncodeBlock writes; 10 bytes give 4*4+1 = 17, and the resize below drops the NUL.
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  encoded.resize(static_cast<std::size_t>(length));
  return encoded;
}

std::vector<std::string> SaslPlainLines(std::string_view user, std::string_view password) {
  // authorization identity (empty: the same as the user) NUL user NUL password
  std::string credentials;
  credentials += '\0';
  credentials += user;
  credentials += '\0';
  credentials += password;
  const std::string payload = Base64(credentials);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < payload.size(); at += kPieceBytes) {
    lines.push_back("AUTHENTICATE " + payload.substr(at, kPieceBytes));
  }
  // A payload of exactly 400 bytes, or an empty one, needs "+" so the server knows no piece
  // follows.
  if (payload.size() % kPieceBytes == 0) lines.push_back("AUTHENTICATE +");
  return lines;
}

}  // namespace distline::irc
