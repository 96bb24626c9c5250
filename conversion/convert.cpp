#include "conversion/convert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// MORVANE_CONVERT_PORTABLE leaves out the x86 paths, as on other processors, so that tests
// can check the build without them.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(MORVANE_CONVERT_PORTABLE)
#include <immintrin.h>
#define MORVANE_CONVERT_X86 1
#endif

// Long inputs go through a table of what each of the 256 codes emits, built from CharTable
// for the call, and, where the processor has SSE4.1 or AVX2, through 16 or 32 codes at a
// time. All give exactly what the code-by-code loop gives.

namespace Apis {
namespace {

// Below this many codes building the tables costs more than it saves.
constexpr std::size_t kTableMinimum = 256;
// The output grows window by window, so that it is cleared and filled while in the cache.
constexpr std::size_t kWindow = 16 * 1024;
// The fast paths store a few bytes beyond the last code that counts.
constexpr std::size_t kSlack = 32;

bool InsertsReturnMark(ConversionDirection direction) {
  return direction == ConversionDirection::FxiToCat;
}

void ConvertCodeByCode(std::string_view codes, ConversionDirection direction,
                       std::string& out) {
  for (const char c : codes) {
    const auto code = static_cast<unsigned char>(c);
    if (InsertsReturnMark(direction) && code == kCarriageReturn) {
      out.push_back(static_cast<char>(kCatReturnMark));
    }
    const std::int16_t mapped = LookUp(code, direction);
    if (mapped > 0) out.push_back(static_cast<char>(mapped));
  }
}

// --- Any processor: one table entry per code ---------------------------------------------

// What one input code emits: up to two codes (the return mark, then the mapped code) in
// the first two bytes of the entry in memory order, and in another byte how many count.
using Emission = std::uint32_t;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
constexpr unsigned kCountShift = kLittleEndian ? 16 : 8;

Emission EmissionOf(unsigned char code, ConversionDirection direction) {
  std::array<unsigned char, 2> emitted{};
  unsigned count = 0;
  if (InsertsReturnMark(direction) && code == kCarriageReturn) {
    emitted[count++] = kCatReturnMark;
  }
  const std::int16_t mapped = LookUp(code, direction);
  if (mapped > 0) emitted[count++] = static_cast<unsigned char>(mapped);
  Emission emission = 0;
  std::memcpy(&emission, emitted.data(), emitted.size());
  return emission | (count << kCountShift);
}

using EmissionTable = std::array<Emission, 256>;

inline std::size_t CountOf(Emission emission) {
  if constexpr (kLittleEndian) return emission >> kCountShift;
  return (emission >> kCountShift) & 0xFF;
}

inline std::size_t Emit(Emission emission, char* write) {
  // Always two bytes: a second byte that does not count is overwritten by the next code.
  std::memcpy(write, &emission, 2);
  return CountOf(emission);
}

// Eight codes at a time, their places computed from one another so that the codes of a
// group do not wait for each other's stores.
char* ConvertByTable(const unsigned char* in, const unsigned char* end,
                     const EmissionTable& table, char* write) {
  for (; end - in >= 8; in += 8) {
    const Emission e0 = table[in[0]], e1 = table[in[1]], e2 = table[in[2]],
                   e3 = table[in[3]], e4 = table[in[4]], e5 = table[in[5]],
                   e6 = table[in[6]], e7 = table[in[7]];
    const std::size_t p1 = CountOf(e0);
    const std::size_t p2 = p1 + CountOf(e1);
    const std::size_t p3 = p2 + CountOf(e2);
    const std::size_t p4 = p3 + CountOf(e3);
    const std::size_t p5 = p4 + CountOf(e4);
    const std::size_t p6 = p5 + CountOf(e5);
    const std::size_t p7 = p6 + CountOf(e6);
    Emit(e0, write);
    Emit(e1, write + p1);
    Emit(e2, write + p2);
    Emit(e3, write + p3);
    Emit(e4, write + p4);
    Emit(e5, write + p5);
    Emit(e6, write + p6);
    write += p7 + Emit(e7, write + p7);
  }
  for (; in != end; ++in) write += Emit(table[*in], write);
  return write;
}

// --- x86: byte shuffles, 16 codes at a time with SSE4.1, 32 with AVX2 --------------------
#ifdef MORVANE_CONVERT_X86
// Only these functions use the newer instructions, and only run where the processor has
// them: the rest of the program runs on any x86-64.
#define MORVANE_SSE41 __attribute__((target("ssse3,sse4.1,popcnt")))
#define MORVANE_AVX2 __attribute__((target("avx2,popcnt")))

// The mapped codes by high nibble, each group of 16 twice, once per 128-bit lane.
struct alignas(32) GroupTables {
  std::array<std::array<unsigned char, 32>, 16> group;
};

GroupTables GroupTablesFor(ConversionDirection direction) {
  GroupTables tables{};
  for (unsigned k = 0; k < 256; ++k) {
    const auto mapped = static_cast<unsigned char>(LookUp(static_cast<unsigned char>(k), direction));
    tables.group[k >> 4][k & 15] = mapped;
    tables.group[k >> 4][(k & 15) + 16] = mapped;
  }
  return tables;
}

// For each mask of 8 codes to keep: the shuffle that moves the kept ones to the front.
constexpr std::array<std::uint64_t, 256> kPackShuffles = [] {
  std::array<std::uint64_t, 256> shuffles{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    std::uint64_t shuffle = 0;
    unsigned to = 0;
    for (unsigned from = 0; from < 8; ++from) {
      if (mask & (1U << from)) shuffle |= std::uint64_t{from} << (8 * to++);
    }
    for (; to < 8; ++to) shuffle |= std::uint64_t{0x80} << (8 * to);
    shuffles[mask] = shuffle;
  }
  return shuffles;
}();

// For each mask of carriage returns among 8 codes: the shuffle of 8 codes followed by 8
// return marks that puts a mark in front of each return.
constexpr std::array<std::array<unsigned char, 16>, 256> kMarkShuffles = [] {
  std::array<std::array<unsigned char, 16>, 256> shuffles{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned to = 0;
    for (unsigned from = 0; from < 8; ++from) {
      if (mask & (1U << from)) shuffles[mask][to++] = 8;
      shuffles[mask][to++] = static_cast<unsigned char>(from);
    }
    for (; to < 16; ++to) shuffles[mask][to] = 0x80;
  }
  return shuffles;
}();

MORVANE_SSE41 inline __m128i Load16(const void* from) {
  return _mm_loadu_si128(static_cast<const __m128i*>(from));
}

MORVANE_SSE41 inline __m128i Bytes16(unsigned char value) {
  return _mm_set1_epi8(static_cast<char>(value));
}

MORVANE_SSE41 inline unsigned MaskOf(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}

// Writes the bytes of 16 whose bit is set in `keep`, in order; returns the new end.
MORVANE_SSE41 inline char* Pack16(__m128i bytes, unsigned keep, char* write) {
  const unsigned low = keep & 0xFF;
  const unsigned high = (keep >> 8) & 0xFF;
  const __m128i shuffle = _mm_set_epi64x(
      static_cast<long long>(kPackShuffles[high] + 0x0808080808080808ULL),
      static_cast<long long>(kPackShuffles[low]));
  const __m128i packed = _mm_shuffle_epi8(bytes, shuffle);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(write), packed);
  write += std::popcount(low);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(write), _mm_unpackhi_epi64(packed, packed));
  return write + std::popcount(high);
}

// Writes 8 codes (the low half of `codesAndMarks`, marks in the high half) with a mark in
// front of each carriage return flagged in `returns`.
MORVANE_SSE41 inline char* MarkReturns8(__m128i codesAndMarks, unsigned returns, char* write) {
  const __m128i shuffle =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMarkShuffles[returns].data()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(write), _mm_shuffle_epi8(codesAndMarks, shuffle));
  return write + 8 + std::popcount(returns);
}

// Writes the codes of 16 that are not 0, in order. Packing even when all are kept costs
// less than a branch that mispredicts on .cat text, where the 183 of every line ending goes.
MORVANE_SSE41 inline char* DropZeros16(__m128i mapped, char* write) {
  return Pack16(mapped, ~MaskOf(_mm_cmpeq_epi8(mapped, _mm_setzero_si128())), write);
}

// Writes 16 mapped codes, all of which emit something, with a mark in front of each
// carriage return flagged in `returns`.
MORVANE_SSE41 inline char* MarkReturns16(__m128i mapped, unsigned returns, char* write) {
  const __m128i marks = Bytes16(kCatReturnMark);
  write = MarkReturns8(_mm_unpacklo_epi64(mapped, marks), returns & 0xFF, write);
  return MarkReturns8(_mm_unpackhi_epi64(mapped, marks), (returns >> 8) & 0xFF, write);
}

// The same where some code emits nothing: every code gets a slot for a mark and one for
// itself, in order, and the empty slots are packed away.
MORVANE_SSE41 inline char* SlotMarksAndDropZeros16(__m128i isReturn, __m128i mapped,
                                                   char* write) {
  const __m128i marks = _mm_and_si128(isReturn, Bytes16(kCatReturnMark));
  write = DropZeros16(_mm_unpacklo_epi8(marks, mapped), write);
  return DropZeros16(_mm_unpackhi_epi8(marks, mapped), write);
}

// Towards .cat hardly any code emits nothing, so here the branch is well predicted.
MORVANE_SSE41 inline char* MarkReturnsAndDropZeros16(__m128i codes, __m128i mapped,
                                                     char* write) {
  const __m128i isReturn = _mm_cmpeq_epi8(codes, Bytes16(kCarriageReturn));
  if (MaskOf(_mm_cmpeq_epi8(mapped, _mm_setzero_si128())) == 0) {
    return MarkReturns16(mapped, MaskOf(isReturn), write);
  }
  return SlotMarksAndDropZeros16(isReturn, mapped, write);
}

// The entries of groups g and g + 8 for each code's low nibble. A byte shuffle gives 0
// where the index has its top bit set, so `codes` picks from group g only the codes below
// 128 and `flipped` (the codes with the top bit flipped) from group g + 8 only the others.
MORVANE_SSE41 inline __m128i LookUpPair(const GroupTables& tables, std::size_t g,
                                        __m128i codes, __m128i flipped) {
  return _mm_or_si128(_mm_shuffle_epi8(Load16(tables.group[g].data()), codes),
                      _mm_shuffle_epi8(Load16(tables.group[g + 8].data()), flipped));
}

// The table lookup of 16 codes: the low nibble finds the entry within a group of 16 and
// the high nibble chooses the group.
MORVANE_SSE41 inline __m128i LookUpAll(__m128i codes, const GroupTables& tables) {
  const __m128i flipped = _mm_xor_si128(codes, Bytes16(0x80));
  const __m128i p0 = LookUpPair(tables, 0, codes, flipped);
  const __m128i p1 = LookUpPair(tables, 1, codes, flipped);
  const __m128i p2 = LookUpPair(tables, 2, codes, flipped);
  const __m128i p3 = LookUpPair(tables, 3, codes, flipped);
  const __m128i p4 = LookUpPair(tables, 4, codes, flipped);
  const __m128i p5 = LookUpPair(tables, 5, codes, flipped);
  const __m128i p6 = LookUpPair(tables, 6, codes, flipped);
  const __m128i p7 = LookUpPair(tables, 7, codes, flipped);
  // Bits 4, 5 and 6 of each code moved to the top bit, which a blend looks at.
  const __m128i bit4 = _mm_slli_epi16(codes, 3);
  const __m128i bit5 = _mm_slli_epi16(codes, 2);
  const __m128i bit6 = _mm_slli_epi16(codes, 1);
  const __m128i q0 = _mm_blendv_epi8(p0, p1, bit4), q1 = _mm_blendv_epi8(p2, p3, bit4);
  const __m128i q2 = _mm_blendv_epi8(p4, p5, bit4), q3 = _mm_blendv_epi8(p6, p7, bit4);
  return _mm_blendv_epi8(_mm_blendv_epi8(q0, q1, bit5), _mm_blendv_epi8(q2, q3, bit5), bit6);
}

// Converts whole groups of 16 codes; returns the end of the output.
MORVANE_SSE41 char* ConvertBy16(const unsigned char* in, std::size_t groups,
                                const GroupTables& tables, ConversionDirection direction,
                                char* write) {
  if (InsertsReturnMark(direction)) {
    for (; groups > 0; --groups, in += 16) {
      const __m128i codes = Load16(in);
      write = MarkReturnsAndDropZeros16(codes, LookUpAll(codes, tables), write);
    }
  } else {
    for (; groups > 0; --groups, in += 16) write = DropZeros16(LookUpAll(Load16(in), tables), write);
  }
  return write;
}

// AVX2 looks up 32 codes at once and writes each 128-bit lane as above.

MORVANE_AVX2 inline __m256i Load32(const void* from) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(from));
}

MORVANE_AVX2 inline __m256i Bytes32(unsigned char value) {
  return _mm256_set1_epi8(static_cast<char>(value));
}

MORVANE_AVX2 inline unsigned MaskOf(__m256i bytes) {
  return static_cast<unsigned>(_mm256_movemask_epi8(bytes));
}

MORVANE_AVX2 inline __m128i LowLane(__m256i bytes) { return _mm256_castsi256_si128(bytes); }

MORVANE_AVX2 inline __m128i HighLane(__m256i bytes) { return _mm256_extracti128_si256(bytes, 1); }

MORVANE_AVX2 inline __m256i LookUpPair(const GroupTables& tables, std::size_t g, __m256i codes,
                                       __m256i flipped) {
  return _mm256_or_si256(_mm256_shuffle_epi8(Load32(tables.group[g].data()), codes),
                         _mm256_shuffle_epi8(Load32(tables.group[g + 8].data()), flipped));
}

MORVANE_AVX2 inline __m256i LookUpAll(__m256i codes, const GroupTables& tables) {
  const __m256i flipped = _mm256_xor_si256(codes, Bytes32(0x80));
  const __m256i p0 = LookUpPair(tables, 0, codes, flipped);
  const __m256i p1 = LookUpPair(tables, 1, codes, flipped);
  const __m256i p2 = LookUpPair(tables, 2, codes, flipped);
  const __m256i p3 = LookUpPair(tables, 3, codes, flipped);
  const __m256i p4 = LookUpPair(tables, 4, codes, flipped);
  const __m256i p5 = LookUpPair(tables, 5, codes, flipped);
  const __m256i p6 = LookUpPair(tables, 6, codes, flipped);
  const __m256i p7 = LookUpPair(tables, 7, codes, flipped);
  const __m256i bit4 = _mm256_slli_epi16(codes, 3);
  const __m256i bit5 = _mm256_slli_epi16(codes, 2);
  const __m256i bit6 = _mm256_slli_epi16(codes, 1);
  const __m256i q0 = _mm256_blendv_epi8(p0, p1, bit4), q1 = _mm256_blendv_epi8(p2, p3, bit4);
  const __m256i q2 = _mm256_blendv_epi8(p4, p5, bit4), q3 = _mm256_blendv_epi8(p6, p7, bit4);
  return _mm256_blendv_epi8(_mm256_blendv_epi8(q0, q1, bit5), _mm256_blendv_epi8(q2, q3, bit5),
                            bit6);
}

MORVANE_AVX2 char* DropZeros32(__m256i mapped, char* write) {
  write = DropZeros16(LowLane(mapped), write);
  return DropZeros16(HighLane(mapped), write);
}

MORVANE_AVX2 char* MarkReturnsAndDropZeros32(__m256i codes, __m256i mapped, char* write) {
  const __m256i isReturn = _mm256_cmpeq_epi8(codes, Bytes32(kCarriageReturn));
  if (MaskOf(_mm256_cmpeq_epi8(mapped, _mm256_setzero_si256())) == 0) {
    const unsigned returns = MaskOf(isReturn);
    write = MarkReturns16(LowLane(mapped), returns & 0xFFFF, write);
    return MarkReturns16(HighLane(mapped), returns >> 16, write);
  }
  write = SlotMarksAndDropZeros16(LowLane(isReturn), LowLane(mapped), write);
  return SlotMarksAndDropZeros16(HighLane(isReturn), HighLane(mapped), write);
}

// Converts whole groups of 32 codes; returns the end of the output.
MORVANE_AVX2 char* ConvertBy32(const unsigned char* in, std::size_t groups,
                               const GroupTables& tables, ConversionDirection direction,
                               char* write) {
  if (InsertsReturnMark(direction)) {
    for (; groups > 0; --groups, in += 32) {
      const __m256i codes = Load32(in);
      write = MarkReturnsAndDropZeros32(codes, LookUpAll(codes, tables), write);
    }
  } else {
    for (; groups > 0; --groups, in += 32) write = DropZeros32(LookUpAll(Load32(in), tables), write);
  }
  _mm256_zeroupper();
  return write;
}
#endif

bool Offers(ConvertPath path) {
#ifdef MORVANE_CONVERT_X86
  // Also for calls from static initialisers, which may run before the one that fills in
  // what the processor has.
  __builtin_cpu_init();
  switch (path) {
    case ConvertPath::Table:
      return true;
    case ConvertPath::Sse41:
      return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
             __builtin_cpu_supports("popcnt");
    case ConvertPath::Avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  }
#endif
  return path == ConvertPath::Table;
}

// Converts one window by the given path.
class WindowConverter {
 public:
  WindowConverter(ConversionDirection direction, ConvertPath path)
      : direction_(direction), path_(path) {
    for (std::size_t k = 0; k < emissions_.size(); ++k) {
      emissions_[k] = EmissionOf(static_cast<unsigned char>(k), direction);
    }
#ifdef MORVANE_CONVERT_X86
    if (path != ConvertPath::Table) groups_ = GroupTablesFor(direction);
#endif
  }

  // `write` has room for twice the codes plus kSlack; returns the end of the output.
  char* Convert(const unsigned char* in, std::size_t n, char* write) const {
#ifdef MORVANE_CONVERT_X86
    if (path_ == ConvertPath::Avx2) {
      write = ConvertBy32(in, n / 32, groups_, direction_, write);
      in += n / 32 * 32;
      n %= 32;
    } else if (path_ == ConvertPath::Sse41) {
      write = ConvertBy16(in, n / 16, groups_, direction_, write);
      in += n / 16 * 16;
      n %= 16;
    }
#endif
    return ConvertByTable(in, in + n, emissions_, write);
  }

 private:
  ConversionDirection direction_;
  ConvertPath path_;
  EmissionTable emissions_{};
#ifdef MORVANE_CONVERT_X86
  GroupTables groups_{};
#endif
};

}  // namespace

std::vector<ConvertPath> ConvertPathsHere() {
  std::vector<ConvertPath> paths;
  for (const auto path : {ConvertPath::Table, ConvertPath::Sse41, ConvertPath::Avx2}) {
    if (Offers(path)) paths.push_back(path);
  }
  return paths;
}

std::string_view NameOf(ConvertPath path) {
  switch (path) {
    case ConvertPath::Table:
      return "table";
    case ConvertPath::Sse41:
      return "SSE4.1";
    case ConvertPath::Avx2:
      return "AVX2";
  }
  return "?";
}

void ConvertCodes(std::string_view codes, ConversionDirection direction, std::string& out) {
  static const ConvertPath fastest = ConvertPathsHere().back();
  ConvertCodes(codes, direction, out, fastest);
}

void ConvertCodes(std::string_view codes, ConversionDirection direction, std::string& out,
                  ConvertPath path) {
  if (codes.size() < kTableMinimum) {
    ConvertCodeByCode(codes, direction, out);
    return;
  }
  // Each code yields at most one code, plus the mark before a carriage return. Room is made
  // one window at a time, so that only the room of that window is cleared before use.
  const std::size_t perCode = InsertsReturnMark(direction) ? 2 : 1;
  out.reserve(out.size() + codes.size() + codes.size() / 16 + kSlack);
  // A path the processor lacks would stop the program at its first instruction.
  const WindowConverter converter(direction, Offers(path) ? path : ConvertPath::Table);
  const auto* in = reinterpret_cast<const unsigned char*>(codes.data());
  std::size_t length = out.size();
  for (std::size_t done = 0; done < codes.size(); done += kWindow) {
    const std::size_t n = std::min(kWindow, codes.size() - done);
    out.resize(length + n * perCode + kSlack);
    char* const start = out.data() + length;
    length += static_cast<std::size_t>(converter.Convert(in + done, n, start) - start);
  }
  out.resize(length);
}

}  // namespace Apis
