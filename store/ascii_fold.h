// The case folding of profile (INI) names: section and key names match
// without regard to ASCII case, and only ASCII letters fold. Every other
// byte, the bytes of two-byte Shift-JIS characters among them, stays as it is.
#pragma once

namespace distance::ini {

// `byte` with a lower-case ASCII letter made upper case.
constexpr char FoldAscii(char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 'a' + 'A') : byte;
}

}  // namespace distance::ini
