#include "store/line_start_scan.h"

#include <cstring>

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

// The probe at one line start `at` (< content.size()).
bool PassesAt(std::string_view content, std::size_t at, const LineProbe& probe) {
  const auto byte = static_cast<unsigned char>(content[at]);
  if (byte <= ' ' || byte == '[') return true;
  if (!probe.keyed || (byte | kFold) != probe.first) return false;
  const std::size_t lastAt = at + probe.lastOffset;
  return lastAt < content.size() &&
         (static_cast<unsigned char>(content[lastAt]) | kFold) == probe.last;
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

// Every position from `at` on, one at a time: the tail a block does not cover.
std::size_t NextCandidateByByte(std::string_view content, std::size_t at,
                                const LineProbe& probe) {
  for (; at < content.size(); ++at) {
    if (content[at - 1] == '\n' && PassesAt(content, at, probe)) return at;
  }
  return std::string_view::npos;
}

#if DISTANCE_SCAN_X86

// Blocks of 16 line starts: the byte before each position (a line feed
// makes it a line start), the byte at it, and the byte `lastOffset` on.
std::size_t NextCandidateSse2(std::string_view content, std::size_t from,
                              const LineProbe& probe) {
  if (from >= content.size()) return std::string_view::npos;
  if (PassesAt(content, from, probe)) return from;
  const char* bytes = content.data();
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i bracket = _mm_set1_epi8('[');
  const __m128i fold = _mm_set1_epi8(static_cast<char>(kFold));
  const __m128i first = _mm_set1_epi8(static_cast<char>(probe.first));
  const __m128i last = _mm_set1_epi8(static_cast<char>(probe.last));
  constexpr std::size_t kBlock = 16;
  std::size_t at = from + 1;
  for (; at + probe.lastOffset + kBlock <= content.size(); at += kBlock) {
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at - 1));
    const __m128i start = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i end =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + probe.lastOffset));
    const __m128i isLineStart = _mm_cmpeq_epi8(before, lineFeed);
    const __m128i isBlankOrControl = _mm_cmpeq_epi8(_mm_min_epu8(start, blank), start);
    const __m128i isKey = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(start, fold), first),
                                        _mm_cmpeq_epi8(_mm_or_si128(end, fold), last));
    const __m128i passes = _mm_or_si128(_mm_or_si128(isBlankOrControl, isKey),
                                        _mm_cmpeq_epi8(start, bracket));
    const unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(isLineStart, passes)));
    if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  return NextCandidateByByte(content, at, probe);
}

__attribute__((target("avx2"))) std::size_t NextCandidateAvx2(std::string_view content,
                                                              std::size_t from,
                                                              const LineProbe& probe) {
  if (from >= content.size()) return std::string_view::npos;
  if (PassesAt(content, from, probe)) return from;
  const char* bytes = content.data();
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i bracket = _mm256_set1_epi8('[');
  const __m256i fold = _mm256_set1_epi8(static_cast<char>(kFold));
  const __m256i first = _mm256_set1_epi8(static_cast<char>(probe.first));
  const __m256i last = _mm256_set1_epi8(static_cast<char>(probe.last));
  constexpr std::size_t kBlock = 32;
  std::size_t at = from + 1;
  for (; at + probe.lastOffset + kBlock <= content.size(); at += kBlock) {
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at - 1));
    const __m256i start = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
    const __m256i end =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + probe.lastOffset));
    const __m256i isLineStart = _mm256_cmpeq_epi8(before, lineFeed);
    const __m256i isBlankOrControl = _mm256_cmpeq_epi8(_mm256_min_epu8(start, blank), start);
    const __m256i isKey =
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(start, fold), first),
                         _mm256_cmpeq_epi8(_mm256_or_si256(end, fold), last));
    const __m256i passes = _mm256_or_si256(_mm256_or_si256(isBlankOrControl, isKey),
                                           _mm256_cmpeq_epi8(start, bracket));
    const unsigned mask =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(isLineStart, passes)));
    if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
  }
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

LineProbe KeyProbe(std::string_view key) {
  return {true, static_cast<unsigned char>(static_cast<unsigned char>(key.front()) | kFold),
          static_cast<unsigned char>(static_cast<unsigned char>(key.back()) | kFold),
          key.size() - 1};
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
