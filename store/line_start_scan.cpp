#include "store/line_start_scan.h"

#include <cstdint>
#include <cstring>

#include "store/ascii_fold.h"

#if (defined(__x86_64__) || defined(_M_X64)) && defined(__GNUC__) && !defined(_WIN32)
// The Windows builds read the store through the system's profile functions,
// so they keep the portable path and need no processor checks.
#define DISTANCE_SCAN_X86 1
#include <immintrin.h>
#else
#define DISTANCE_SCAN_X86 0
#endif

namespace distance::ini::detail {

namespace {

constexpr unsigned char kFold = 0x20;

// The probe at one line start `at` (< content.size()). A key line must
// begin with the key's bytes, which are compared from the end: the names of
// one file's channels differ there most often.
bool PassesAt(std::string_view content, std::size_t at, const LineProbe& probe) {
  const auto byte = static_cast<unsigned char>(content[at]);
  if (byte <= ' ' || byte == '[') return true;
  const std::string_view key = probe.key;
  if (key.empty() || content.size() - at < key.size()) return false;
  for (std::size_t offset = key.size(); offset-- > 0;) {
    if (FoldAscii(content[at + offset]) != FoldAscii(key[offset])) return false;
  }
  return true;
}

std::size_t NextCandidatePortable(std::string_view content, std::size_t from,
                                  const LineProbe& probe) {
  const char* bytes = content.data();
  for (std::size_t at = from; at < content.size();) {
    if (PassesAt(content, at, probe)) return at;
    const void* lineFeed = std::memchr(bytes + at, '\n', content.size() - at);
    if (lineFeed == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - bytes) + 1;
  }
  return std::string_view::npos;
}

#if DISTANCE_SCAN_X86

// Every position from `at` on, one at a time: the tail a block does not cover.
std::size_t NextCandidateByByte(std::string_view content, std::size_t at,
                                const LineProbe& probe) {
  for (; at < content.size(); ++at) {
    if (content[at - 1] == '\n' && PassesAt(content, at, probe)) return at;
  }
  return std::string_view::npos;
}

// The byte a block compares for the key: its last, with 0x20 set (which
// folds ASCII case and lets a few more bytes pass), and where it stands.
// Its first byte is left to the exact probe: the channels of one file tend
// to share it ("#"). A probe without a key gets a byte no folded byte
// equals.
struct BlockProbe {
  char last = 0;
  std::size_t lastOffset = 0;

  explicit BlockProbe(std::string_view key) {
    if (key.empty()) return;
    lastOffset = key.size() - 1;
    last = static_cast<char>(key.back() | kFold);
  }
};

// Hands each line start of a mask (bit i: position blockAt + i) to the
// exact probe, in order.
std::size_t FirstPassing(std::string_view content, std::size_t blockAt, std::uint64_t mask,
                         const LineProbe& probe) {
  for (; mask != 0; mask &= mask - 1) {
    const std::size_t at = blockAt + static_cast<std::size_t>(__builtin_ctzll(mask));
    if (PassesAt(content, at, probe)) return at;
  }
  return std::string_view::npos;
}

// A block's line starts worth a look: those after a line feed whose first
// byte is a blank, a control byte or "[", or whose key's last byte is in
// place. Bit i of a mask stands for position `base + i`.
inline unsigned BlockMaskSse2(const char* base, std::size_t lastOffset, __m128i last) {
  auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  const __m128i start = load(base);
  const __m128i blankOrControl = _mm_cmpeq_epi8(_mm_min_epu8(start, _mm_set1_epi8(' ')), start);
  const __m128i bracket = _mm_cmpeq_epi8(start, _mm_set1_epi8('['));
  const __m128i keyEnd = _mm_cmpeq_epi8(
      _mm_or_si128(load(base + lastOffset), _mm_set1_epi8(static_cast<char>(kFold))), last);
  const __m128i lineStart = _mm_cmpeq_epi8(load(base - 1), _mm_set1_epi8('\n'));
  const __m128i passes = _mm_or_si128(_mm_or_si128(blankOrControl, bracket), keyEnd);
  return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_and_si128(lineStart, passes)));
}

__attribute__((target("avx2"))) inline unsigned BlockMaskAvx2(const char* base,
                                                              std::size_t lastOffset,
                                                              __m256i last) {
  const __m256i start = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base));
  const __m256i blankOrControl =
      _mm256_cmpeq_epi8(_mm256_min_epu8(start, _mm256_set1_epi8(' ')), start);
  const __m256i bracket = _mm256_cmpeq_epi8(start, _mm256_set1_epi8('['));
  const __m256i keyEnd = _mm256_cmpeq_epi8(
      _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + lastOffset)), _mm256_set1_epi8(static_cast<char>(kFold))),
      last);
  const __m256i lineStart = _mm256_cmpeq_epi8(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base - 1)), _mm256_set1_epi8('\n'));
  const __m256i passes = _mm256_or_si256(_mm256_or_si256(blankOrControl, bracket), keyEnd);
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(lineStart, passes)));
}

// 64 positions a round, with one branch.
constexpr std::size_t kRound = 64;

inline std::uint64_t RoundMaskSse2(const char* base, std::size_t lastOffset, __m128i last) {
  return std::uint64_t{BlockMaskSse2(base, lastOffset, last)} |
         std::uint64_t{BlockMaskSse2(base + 16, lastOffset, last)} << 16 |
         std::uint64_t{BlockMaskSse2(base + 32, lastOffset, last)} << 32 |
         std::uint64_t{BlockMaskSse2(base + 48, lastOffset, last)} << 48;
}

__attribute__((target("avx2"))) inline std::uint64_t RoundMaskAvx2(const char* base,
                                                                   std::size_t lastOffset,
                                                                   __m256i last) {
  return std::uint64_t{BlockMaskAvx2(base, lastOffset, last)} |
         std::uint64_t{BlockMaskAvx2(base + 32, lastOffset, last)} << 32;
}

// The scan: the first position is looked at alone (it has no byte before
// it in the text), then rounds of 64 positions, then the tail byte by byte.
// Written out for each path so that the round mask inlines into a loop
// compiled for its processor.
std::size_t NextCandidateSse2(std::string_view content, std::size_t from,
                              const LineProbe& probe) {
  if (from >= content.size()) return std::string_view::npos;
  if (PassesAt(content, from, probe)) return from;
  const BlockProbe block(probe.key);
  std::size_t at = from + 1;
  const std::size_t lastOffset = block.lastOffset;
  const __m128i last = _mm_set1_epi8(block.last);
  for (; at + lastOffset + kRound <= content.size(); at += kRound) {
    const std::uint64_t mask = RoundMaskSse2(content.data() + at, lastOffset, last);
    if (mask == 0) continue;
    if (const std::size_t found = FirstPassing(content, at, mask, probe);
        found != std::string_view::npos) {
      return found;
    }
  }
  return NextCandidateByByte(content, at, probe);
}

// Cleans the upper halves of the vector registers on the way out of AVX
// code: left dirty, they slow every later SSE instruction of the process,
// in this library and in the host alike, and the compiler does not emit
// this on every path out of the scan on its own.
__attribute__((target("avx2"))) inline void LeaveAvx() { _mm256_zeroupper(); }

__attribute__((target("avx2"))) std::size_t NextCandidateAvx2(std::string_view content,
                                                              std::size_t from,
                                                              const LineProbe& probe) {
  if (from >= content.size()) return std::string_view::npos;
  if (PassesAt(content, from, probe)) return from;
  const BlockProbe block(probe.key);
  std::size_t at = from + 1;
  const std::size_t lastOffset = block.lastOffset;
  const __m256i last = _mm256_set1_epi8(block.last);
  for (; at + lastOffset + kRound <= content.size(); at += kRound) {
    const std::uint64_t mask = RoundMaskAvx2(content.data() + at, lastOffset, last);
    if (mask == 0) continue;
    if (const std::size_t found = FirstPassing(content, at, mask, probe);
        found != std::string_view::npos) {
      LeaveAvx();
      return found;
    }
  }
  LeaveAvx();
  return NextCandidateByByte(content, at, probe);
}

bool HasAvx2() { return __builtin_cpu_supports("avx2"); }

#endif

}  // namespace

std::vector<ScanPath> AvailableScanPaths() {
  std::vector<ScanPath> paths{ScanPath::kPortable};
#if DISTANCE_SCAN_X86
  paths.push_back(ScanPath::kSse2);
  if (HasAvx2()) paths.push_back(ScanPath::kAvx2);
#endif
  return paths;
}

ScanPath BestScanPath() {
#if DISTANCE_SCAN_X86
  return HasAvx2() ? ScanPath::kAvx2 : ScanPath::kSse2;
#else
  return ScanPath::kPortable;
#endif
}

std::string_view ScanPathName(ScanPath path) {
  switch (path) {
    case ScanPath::kSse2:
      return "SSE2";
    case ScanPath::kAvx2:
      return "AVX2";
    case ScanPath::kPortable:
      break;
  }
  return "portable";
}

std::size_t NextCandidateLine(std::string_view content, std::size_t from, const LineProbe& probe,
                              ScanPath path) {
#if DISTANCE_SCAN_X86
  if (path == ScanPath::kAvx2) return NextCandidateAvx2(content, from, probe);
  if (path == ScanPath::kSse2) return NextCandidateSse2(content, from, probe);
#else
  (void)path;
#endif
  return NextCandidatePortable(content, from, probe);
}

}  // namespace distance::ini::detail
