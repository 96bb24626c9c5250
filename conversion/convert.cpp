#include "conversion/convert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

// MORVANE_CONVERT_PORTABLE leaves out the x86 paths, as on other processors, so that tests
// can check the build without them.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(MORVANE_CONVERT_PORTABLE)
#include <immintrin.h>
#define MORVANE_CONVERT_X86 1
#endif

// Long inputs go through a table of what each of the 256 codes emits, built from CharTable
// for the call, and, where the processor has SSE4.1 or AVX2, through 16 or 64 codes at a
// time. All give exactly what the code-by-code loop gives.

namespace Apis {
namespace {

// Below this many codes building the tables costs more than it saves.
constexpr std::size_t kTableMinimum = 256;
// What a string is filled from at a time.
constexpr std::size_t kWindow = 64 * 1024;
// The fast paths store up to 65 bytes beyond the last code that counts.
constexpr std::size_t kSlack = 96;

bool InsertsReturnMark(ConversionDirection direction) {
  return direction == ConversionDirection::FxiToCat;
}

char* ConvertCodeByCode(std::string_view codes, ConversionDirection direction, char* write) {
  for (const char c : codes) {
    const auto code = static_cast<unsigned char>(c);
    if (InsertsReturnMark(direction) && code == kCarriageReturn) {
      *write++ = static_cast<char>(kCatReturnMark);
    }
    const std::int16_t mapped = LookUp(code, direction);
    if (mapped > 0) *write++ = static_cast<char>(mapped);
  }
  return write;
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

// --- x86: byte shuffles, 16 codes at a time with SSE4.1, 64 with AVX2 --------------------
#ifdef MORVANE_CONVERT_X86
// Only these functions use the newer instructions, and only run where the processor has
// them: the rest of the program runs on any x86-64.
#define MORVANE_SSE41 __attribute__((target("ssse3,sse4.1,popcnt")))
#define MORVANE_AVX2 __attribute__((target("avx2,bmi,popcnt")))
// What the loop of a path is made of, whatever GCC would weigh (a call would also clear the
// vector registers on the way).
#define MORVANE_AVX2_PART MORVANE_AVX2 inline __attribute__((always_inline))
// -O2 leaves short loops of vectors as loops, with the vectors in memory.
#define MORVANE_UNROLLED _Pragma("GCC unroll 8")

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

// AVX2 goes 64 codes at a time: looks them up, 32 at once, writes them as they are, and
// then mends the output at each place where other than one code per code comes out (a
// code that emits nothing; towards .cat a carriage return, which gets the mark) by writing
// the rest of the block again one later or one earlier. Program text has a place or two
// in a block, random codes mostly none.

MORVANE_AVX2 inline __m256i Load32(const void* from) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(from));
}

MORVANE_AVX2 inline void Store32(void* to, __m256i bytes) {
  _mm256_storeu_si256(static_cast<__m256i*>(to), bytes);
}

MORVANE_AVX2 inline __m256i Bytes32(unsigned char value) {
  return _mm256_set1_epi8(static_cast<char>(value));
}

MORVANE_AVX2 inline unsigned MaskOf(__m256i bytes) {
  return static_cast<unsigned>(_mm256_movemask_epi8(bytes));
}

MORVANE_AVX2 inline __m256i LookUpPair(const GroupTables& tables, std::size_t g, __m256i codes,
                                       __m256i flipped) {
  return _mm256_or_si256(_mm256_shuffle_epi8(Load32(tables.group[g].data()), codes),
                         _mm256_shuffle_epi8(Load32(tables.group[g + 8].data()), flipped));
}

// b where the top bit of the mask's byte is set, else a. (As an intrinsic, GCC first turns
// the mask into a full one with a comparison of its own.)
MORVANE_AVX2_PART __m256i BlendByTopBit(__m256i a, __m256i b, __m256i mask) {
  __m256i blended;
  asm("vpblendvb %3, %2, %1, %0" : "=x"(blended) : "x"(a), "x"(b), "x"(mask));
  return blended;
}

// Picks, by bits 4, 5 and 6 of each code, one of the eight lookups p[0..7].
MORVANE_AVX2_PART __m256i BlendByGroup(__m256i codes, const __m256i (&p)[8]) {
  // Each bit moved to the top bit of its byte.
  const __m256i bit4 = _mm256_slli_epi16(codes, 3);
  const __m256i bit5 = _mm256_slli_epi16(codes, 2);
  const __m256i bit6 = _mm256_slli_epi16(codes, 1);
  const __m256i q0 = BlendByTopBit(p[0], p[1], bit4), q1 = BlendByTopBit(p[2], p[3], bit4);
  const __m256i q2 = BlendByTopBit(p[4], p[5], bit4), q3 = BlendByTopBit(p[6], p[7], bit4);
  return BlendByTopBit(BlendByTopBit(q0, q1, bit5), BlendByTopBit(q2, q3, bit5), bit6);
}

// Any table: all sixteen groups, as the SSE4.1 path does.
MORVANE_AVX2 inline __m256i LookUpAll(__m256i codes, const GroupTables& tables) {
  const __m256i flipped = _mm256_xor_si256(codes, Bytes32(0x80));
  __m256i p[8];
  MORVANE_UNROLLED
  for (std::size_t g = 0; g < 8; ++g) p[g] = LookUpPair(tables, g, codes, flipped);
  return BlendByGroup(codes, p);
}

// The codes below 128 mostly stand for themselves. Where at most kMaxChangedLow of their
// eight groups hold a code that does not, those groups are looked up one by one, as the
// difference (XOR) from the code itself, and only the upper half takes the blends.
constexpr std::size_t kMaxChangedLow = 3;

struct alignas(32) Avx2Tables {
  GroupTables groups;
  // The changed groups below 128: which ones, and each one's XOR differences.
  std::size_t changedLowCount = 0;
  std::array<unsigned char, kMaxChangedLow> changedLow{};
  std::array<std::array<unsigned char, 32>, kMaxChangedLow> lowDifferences{};
};

Avx2Tables Avx2TablesFor(ConversionDirection direction) {
  Avx2Tables tables;
  tables.groups = GroupTablesFor(direction);
  std::size_t changed = 0;
  for (unsigned g = 0; g < 8; ++g) {
    bool same = true;
    for (unsigned k = 0; k < 16; ++k) same = same && tables.groups.group[g][k] == g * 16 + k;
    if (same) continue;
    if (changed < kMaxChangedLow) {
      tables.changedLow[changed] = static_cast<unsigned char>(g);
      for (unsigned k = 0; k < 32; ++k) {
        tables.lowDifferences[changed][k] =
            static_cast<unsigned char>(tables.groups.group[g][k] ^ (g * 16 + (k & 15)));
      }
    }
    ++changed;
  }
  tables.changedLowCount = changed;
  return tables;
}

template <std::size_t kChangedLow>
MORVANE_AVX2 inline __m256i LookUpSplit(__m256i codes, const Avx2Tables& tables) {
  // The upper half: codes below 128 have their top bit set once flipped, so a shuffle
  // gives 0 for them.
  const __m256i flipped = _mm256_xor_si256(codes, Bytes32(0x80));
  __m256i p[8];
  MORVANE_UNROLLED
  for (std::size_t g = 0; g < 8; ++g) {
    p[g] = _mm256_shuffle_epi8(Load32(tables.groups.group[g + 8].data()), flipped);
  }
  const __m256i upper = BlendByGroup(codes, p);
  // The lower half: a code of group g, XOR g * 16, is below 16; adding 0x70 keeps exactly
  // those below 128, so the shuffle gives 0 for every other code.
  __m256i lower = codes;
  MORVANE_UNROLLED
  for (std::size_t i = 0; i < kChangedLow; ++i) {
    const __m256i inGroup = _mm256_adds_epu8(
        _mm256_xor_si256(codes, Bytes32(static_cast<unsigned char>(tables.changedLow[i] << 4))),
        Bytes32(0x70));
    lower = _mm256_xor_si256(
        lower, _mm256_shuffle_epi8(Load32(tables.lowDifferences[i].data()), inGroup));
  }
  return BlendByTopBit(lower, upper, codes);
}

constexpr std::size_t kAvx2Block = 64;
// Two blocks' mapped codes, each followed by what the copies of its tail read past it.
struct alignas(32) Avx2Scratch {
  std::array<std::array<unsigned char, 2 * kAvx2Block>, 2> mapped;
};

// The places that emit other than one code per code (found), among them those that emit
// nothing (dropped) and the carriage returns that get a mark (marked), as bit masks.
struct Specials {
  std::uint64_t found;
  std::uint64_t dropped;
  std::uint64_t marked;
};

// Puts right what the block's plain copy got wrong at the next place found: from there
// on, the codes go one later (a mark in front) or one earlier (a code that emits nothing).
// `shift` is how far the output has moved from the input so far. With nothing found any
// more, the place is 64, and the copy goes past the block's output, where the next block
// writes.
template <bool kMarks>
MORVANE_AVX2_PART void MendNext(Specials& specials, const unsigned char* mapped, char* write,
                                  std::ptrdiff_t& shift) {
  const std::uint64_t place = _tzcnt_u64(specials.found);
  specials.found = _blsr_u64(specials.found);
  const std::uint64_t dropped = _bextr_u64(specials.dropped, static_cast<unsigned>(place), 1);
  char* at = write + static_cast<std::ptrdiff_t>(place) + shift;
  std::ptrdiff_t moved = -static_cast<std::ptrdiff_t>(dropped);
  if constexpr (kMarks) {
    const std::uint64_t marked = _bextr_u64(specials.marked, static_cast<unsigned>(place), 1);
    // Written in any case; anything but a mark is written over right after.
    *at = static_cast<char>(kCatReturnMark);
    at += marked;
    moved += static_cast<std::ptrdiff_t>(marked);
  }
  const unsigned char* from = mapped + place + dropped;
  Store32(at, Load32(from));
  Store32(at + 32, Load32(from + 32));
  shift += moved;
}

// Looks a block of 64 codes up into `mapped`; returns its places found.
template <std::size_t kChangedLow, bool kMarks>
MORVANE_AVX2_PART Specials LookUpBlock(const unsigned char* in, const Avx2Tables& tables,
                                         unsigned char* mapped) {
  Specials specials{0, 0, 0};
  MORVANE_UNROLLED
  for (std::size_t half = 0; half < 2; ++half) {
    const __m256i codes = Load32(in + 32 * half);
    __m256i looked;
    if constexpr (kChangedLow <= kMaxChangedLow) {
      looked = LookUpSplit<kChangedLow>(codes, tables);
    } else {
      looked = LookUpAll(codes, tables.groups);
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(mapped + 32 * half), looked);
    specials.dropped |=
        std::uint64_t{MaskOf(_mm256_cmpeq_epi8(looked, _mm256_setzero_si256()))} << (32 * half);
    if constexpr (kMarks) {
      specials.marked |=
          std::uint64_t{MaskOf(_mm256_cmpeq_epi8(codes, Bytes32(kCarriageReturn)))} << (32 * half);
    }
  }
  specials.found = specials.dropped | specials.marked;
  return specials;
}

// Writes a looked-up block: copied as it is, then mended at each place found; returns the
// end of its output.
template <bool kMarks>
MORVANE_AVX2_PART char* WriteBlock(Specials specials, const unsigned char* mapped, char* write) {
  Store32(write, Load32(mapped));
  Store32(write + 32, Load32(mapped + 32));
  std::ptrdiff_t shift = 0;
  // Two places in any case, whether found or not; the rare block with more goes on.
  MendNext<kMarks>(specials, mapped, write, shift);
  MendNext<kMarks>(specials, mapped, write, shift);
  while (specials.found != 0) MendNext<kMarks>(specials, mapped, write, shift);
  return write + static_cast<std::ptrdiff_t>(kAvx2Block) + shift;
}

// Converts whole blocks of 64 codes; returns the end of the output. Each block is written
// while the next is looked up, so that its codes are read back from memory well after
// they were stored.
template <std::size_t kChangedLow, bool kMarks>
MORVANE_AVX2 char* ConvertBlocksBy32(const unsigned char* in, std::size_t blocks,
                                     const Avx2Tables& tables, Avx2Scratch& scratch,
                                     char* write) {
  if (blocks == 0) return write;
  std::array<unsigned char*, 2> mapped = {scratch.mapped[0].data(), scratch.mapped[1].data()};
  Specials previous = LookUpBlock<kChangedLow, kMarks>(in, tables, mapped[0]);
  for (std::size_t block = 1; block < blocks; ++block) {
    in += kAvx2Block;
    const Specials next = LookUpBlock<kChangedLow, kMarks>(in, tables, mapped[block & 1]);
    write = WriteBlock<kMarks>(previous, mapped[(block - 1) & 1], write);
    previous = next;
  }
  write = WriteBlock<kMarks>(previous, mapped[(blocks - 1) & 1], write);
  _mm256_zeroupper();
  return write;
}

using Avx2BlocksFunction = char* (*)(const unsigned char*, std::size_t, const Avx2Tables&,
                                     Avx2Scratch&, char*);

template <bool kMarks>
Avx2BlocksFunction Avx2BlocksFor(std::size_t changedLow) {
  switch (changedLow) {
    case 0:
      return ConvertBlocksBy32<0, kMarks>;
    case 1:
      return ConvertBlocksBy32<1, kMarks>;
    case 2:
      return ConvertBlocksBy32<2, kMarks>;
    case 3:
      return ConvertBlocksBy32<3, kMarks>;
    default:
      return ConvertBlocksBy32<kMaxChangedLow + 1, kMarks>;
  }
}

// Converts whole blocks of 64 codes; returns the end of the output.
char* ConvertBy32(const unsigned char* in, std::size_t blocks, const Avx2Tables& tables,
                  Avx2Scratch& scratch, ConversionDirection direction, char* write) {
  const Avx2BlocksFunction convert = InsertsReturnMark(direction)
                                         ? Avx2BlocksFor<true>(tables.changedLowCount)
                                         : Avx2BlocksFor<false>(tables.changedLowCount);
  return convert(in, blocks, tables, scratch, write);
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
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
             __builtin_cpu_supports("popcnt");
  }
#endif
  return path == ConvertPath::Table;
}

// Converts by the given path, with the tables it needs for the direction.
class Converter {
 public:
  Converter(ConversionDirection direction, ConvertPath path)
      : direction_(direction), path_(path) {
    for (std::size_t k = 0; k < emissions_.size(); ++k) {
      emissions_[k] = EmissionOf(static_cast<unsigned char>(k), direction);
    }
#ifdef MORVANE_CONVERT_X86
    if (path == ConvertPath::Sse41) groups_ = GroupTablesFor(direction);
    if (path == ConvertPath::Avx2) {
      avx2_ = Avx2TablesFor(direction);
      // Cleared once, so that what the copies read past a block is never undefined.
      scratch_ = std::make_unique<Avx2Scratch>();
    }
#endif
  }

  // `write` has room for ConvertedSizeBound(n); returns the end of the output.
  char* Convert(const unsigned char* in, std::size_t n, char* write) const {
#ifdef MORVANE_CONVERT_X86
    if (path_ == ConvertPath::Avx2) {
      write = ConvertBy32(in, n / kAvx2Block, avx2_, *scratch_, direction_, write);
      in += n / kAvx2Block * kAvx2Block;
      n %= kAvx2Block;
    } else if (path_ == ConvertPath::Sse41) {
      write = ConvertBy16(in, n / 16, groups_, direction_, write);
      in += n / 16 * 16;
      n %= 16;
    }
#endif
    return ConvertByTable(in, in + n, emissions_, write);
  }

 private:
  // Only the x86 paths look at these.
  [[maybe_unused]] ConversionDirection direction_;
  [[maybe_unused]] ConvertPath path_;
  EmissionTable emissions_{};
#ifdef MORVANE_CONVERT_X86
  GroupTables groups_{};
  Avx2Tables avx2_{};
  std::unique_ptr<Avx2Scratch> scratch_;
#endif
};

// Room for `size` chars, left as they are. (The C++ library of Debian's Emscripten, which
// builds the browser page from these sources, has no make_unique_for_overwrite.)
std::unique_ptr<char[]> UninitialisedChars(std::size_t size) {
#ifdef __cpp_lib_smart_ptr_for_overwrite
  return std::make_unique_for_overwrite<char[]>(size);
#else
  return std::unique_ptr<char[]>(new char[size]);
#endif
}

// A path the processor lacks would stop the program at its first instruction.
ConvertPath Checked(ConvertPath path) { return Offers(path) ? path : ConvertPath::Table; }

ConvertPath Fastest() {
  static const ConvertPath fastest = ConvertPathsHere().back();
  return fastest;
}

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

std::size_t ConvertedSizeBound(std::size_t codes, ConversionDirection direction) {
  return codes * (InsertsReturnMark(direction) ? 2 : 1) + kSlack;
}

char* ConvertCodesInto(std::string_view codes, ConversionDirection direction, char* out) {
  return ConvertCodesInto(codes, direction, out, Fastest());
}

char* ConvertCodesInto(std::string_view codes, ConversionDirection direction, char* out,
                       ConvertPath path) {
  if (codes.size() < kTableMinimum) return ConvertCodeByCode(codes, direction, out);
  const Converter converter(direction, Checked(path));
  return converter.Convert(reinterpret_cast<const unsigned char*>(codes.data()), codes.size(), out);
}

void ConvertCodes(std::string_view codes, ConversionDirection direction, std::string& out) {
  ConvertCodes(codes, direction, out, Fastest());
}

void ConvertCodes(std::string_view codes, ConversionDirection direction, std::string& out,
                  ConvertPath path) {
  // Window by window through a buffer that stays in the cache, which costs less than
  // clearing room in the string before each write.
  const std::size_t window = std::min(codes.size(), kWindow);
  const auto buffer = UninitialisedChars(ConvertedSizeBound(window, direction));
  out.reserve(out.size() + codes.size() + codes.size() / 16);
  if (codes.size() < kTableMinimum) {
    out.append(buffer.get(), ConvertCodeByCode(codes, direction, buffer.get()));
    return;
  }
  const Converter converter(direction, Checked(path));
  const auto* in = reinterpret_cast<const unsigned char*>(codes.data());
  for (std::size_t done = 0; done < codes.size(); done += window) {
    const std::size_t n = std::min(window, codes.size() - done);
    out.append(buffer.get(), converter.Convert(in + done, n, buffer.get()));
  }
}

}  // namespace Apis
