/*
 * Builds a TrueType font in memory, so that the tests need no font file. GlyphFont fills one byte
 * string for each table, keyed by its tag, then writes the table directory followed by the padded
 * tables. Writer puts the numbers in big-endian order, as the format requires. Glyf must run
 * before the loca table is stored, because it works out the outlines and their offsets in one
 * pass. The glyph count, the loop over the codes and the cmap have to agree: code c is drawn by
 * glyph c + 1.
 */
#include "glyph_font.h"

#include <QString>
#include <cstdint>
#include <map>
#include <string>

namespace tests {
namespace {

// Used by hhea, hmtx and maxp; a change here also needs the loop in Glyf and the segment in cmap
// changed.
constexpr int kGlyphs = 257;  // the missing glyph, then one per code

struct Writer {
  QByteArray bytes;
  // Only the low 16 bits are kept, so a negative number comes out in two's complement: -200 is
  // written as FF 38.
  void U16(int v) {
    bytes.append(static_cast<char>((v >> 8) & 0xFF));
    bytes.append(static_cast<char>(v & 0xFF));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<int>(v >> 16));
    U16(static_cast<int>(v & 0xFFFF));
  }
  void Zeros(int n) { bytes.append(n, '\0'); }
};

bool Blank(int code) { return code == 32 || code == 160; }
// Gives each code a height of its own, from 100 for code 0 to 865 for code 255, which stays under
// the ascender of 900.
int Height(int code) { return 100 + 3 * code; }

// Returns the outlines and puts their offsets into loca. Glyph g lies between offsets g and g + 1,
// so there are 258 offsets for 257 glyphs, and two equal offsets mean a glyph without an outline.
QByteArray Glyf(QByteArray& loca) {
  Writer glyf;
  Writer offsets;
  offsets.U32(0);
  offsets.U32(0);  // the missing glyph draws nothing
  for (int code = 0; code < 256; ++code) {
    if (!Blank(code)) {
      const int h = Height(code);
      glyf.U16(1);  // one contour
      glyf.U16(50);
      glyf.U16(0);
      glyf.U16(450);
      glyf.U16(h);
      glyf.U16(3);  // its last point
      glyf.U16(0);  // no instructions
      for (int i = 0; i < 4; ++i) glyf.bytes.append('\x01');  // on the curve, long deltas
      // The points are stored as steps from the one before: (50, 0), (50, h), (450, h), (450, 0),
      // a bar within the box given above.
      for (const int dx : {50, 0, 400, 0}) glyf.U16(dx);
      for (const int dy : {0, h, 0, -h}) glyf.U16(dy & 0xFFFF);
      while (glyf.bytes.size() % 4 != 0) glyf.bytes.append('\0');
    }
    // Written for blank codes too: their offset repeats the last one, which keeps the later glyphs
    // in step.
    offsets.U32(static_cast<std::uint32_t>(glyf.bytes.size()));
  }
  loca = offsets.bytes;
  return glyf.bytes;
}

QByteArray Name() {
  const QString strings[] = {QStringLiteral("Morvane Test Glyphs"), QStringLiteral("Regular"),
                             QStringLiteral("Morvane Test Glyphs")};
  const int ids[] = {1, 2, 4};
  Writer name;
  name.U16(0);
  name.U16(3);
  // The strings start after the 6-byte header and three 12-byte records, at byte 42.
  name.U16(6 + 12 * 3);
  QByteArray storage;
  for (int i = 0; i < 3; ++i) {
    name.U16(3);
    name.U16(1);
    name.U16(0x409);
    name.U16(ids[i]);
    // The length is in bytes, two for each UTF-16 unit; the offset after it counts from the start
    // of the string storage.
    name.U16(static_cast<int>(strings[i].size() * 2));
    name.U16(static_cast<int>(storage.size()));
    for (const QChar c : strings[i]) {
      storage.append(static_cast<char>(c.unicode() >> 8));
      storage.append(static_cast<char>(c.unicode() & 0xFF));
    }
  }
  return name.bytes + storage;
}

std::uint32_t CheckSum(const QByteArray& table) {
  QByteArray padded = table;
  while (padded.size() % 4 != 0) padded.append('\0');
  std::uint32_t sum = 0;
  for (qsizetype i = 0; i < padded.size(); i += 4) {
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and
    // overwrite the higher bytes of the word.
    sum += (static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i + 3]));
  }
  return sum;
}

}  // namespace

QByteArray GlyphFont() {
  std::map<std::string, QByteArray> tables;
  QByteArray loca;
  tables["glyf"] = Glyf(loca);
  tables["loca"] = loca;

  Writer head;
  head.U32(0x00010000);
  head.U32(0x00010000);
  head.U32(0);  // checkSumAdjustment
  head.U32(0x5F0F3CF5);
  head.U16(0x000B);
  head.U16(1000);  // units per em
  head.Zeros(16);  // created, modified
  head.U16(0);
  head.U16(0);
  head.U16(500);
  head.U16(Height(255));
  head.U16(0);  // macStyle
  head.U16(8);
  head.U16(2);
  head.U16(1);  // long offsets in loca
  head.U16(0);
  tables["head"] = head.bytes;

  Writer hhea;
  hhea.U32(0x00010000);
  hhea.U16(900);  // ascender
  hhea.U16(-200 & 0xFFFF);
  hhea.U16(0);
  hhea.U16(500);
  hhea.U16(0);
  hhea.U16(50);
  hhea.U16(450);
  hhea.U16(1);
  hhea.U16(0);
  hhea.U16(0);
  hhea.Zeros(8);
  hhea.U16(0);
  hhea.U16(kGlyphs);
  tables["hhea"] = hhea.bytes;

  Writer hmtx;
  for (int g = 0; g < kGlyphs; ++g) {
    hmtx.U16(500);
    // The left bearing equals the xMin of the bars.
    hmtx.U16(g == 0 ? 0 : 50);
  }
  tables["hmtx"] = hmtx.bytes;

  Writer maxp;
  maxp.U32(0x00010000);
  maxp.U16(kGlyphs);
  maxp.U16(4);
  maxp.U16(1);
  maxp.U16(0);
  maxp.U16(0);
  maxp.U16(2);
  maxp.Zeros(16);
  maxp.U16(0);
  tables["maxp"] = maxp.bytes;

  // Unicode U+0000-U+00FF to glyphs 1-256.
  Writer cmap;
  cmap.U16(0);
  cmap.U16(1);
  cmap.U16(3);
  cmap.U16(1);
  cmap.U32(12);
  cmap.U16(4);
  cmap.U16(32);
  cmap.U16(0);
  cmap.U16(4);  // two segments
  cmap.U16(4);
  cmap.U16(1);
  cmap.U16(0);
  cmap.U16(0x00FF);
  cmap.U16(0xFFFF);
  cmap.U16(0);
  cmap.U16(0x0000);
  cmap.U16(0xFFFF);
  // The delta is added modulo 65536: code 65 gives glyph 66, and the closing segment's 0xFFFF
  // gives glyph 0.
  cmap.U16(1);
  cmap.U16(1);
  cmap.U16(0);
  cmap.U16(0);
  tables["cmap"] = cmap.bytes;

  tables["name"] = Name();

  Writer post;
  post.U32(0x00030000);
  post.Zeros(28);
  tables["post"] = post.bytes;

  Writer os2;
  os2.U16(1);
  os2.U16(500);  // average width
  os2.U16(400);  // weight
  os2.U16(5);    // width
  os2.Zeros(2 + 20 + 4 + 10 + 16);
  os2.bytes.append("MORV");
  os2.U16(0x40);  // regular
  os2.U16(0);
  os2.U16(0xFF);
  os2.U16(900);
  os2.U16(-200 & 0xFFFF);
  os2.U16(0);
  os2.U16(900);
  os2.U16(200);
  os2.U32(1);  // Latin 1
  os2.U32(0);
  tables["OS/2"] = os2.bytes;

  const int count = static_cast<int>(tables.size());
  Writer font;
  font.U32(0x00010000);
  font.U16(count);
  // Finds the largest power of two not above the count. Ten tables give power 8 and log 3, so the
  // three search fields are 128, 3 and 32.
  int power = 1, log = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  font.U16(power * 16);
  font.U16(log);
  font.U16(count * 16 - power * 16);
  // The first table follows the 12-byte header and the 16-byte directory entries, at byte 172 for
  // ten tables.
  std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(count);
  QByteArray data;
  for (const auto& [tag, table] : tables) {  // std::map keeps the tags in order
    font.bytes.append(tag.data(), 4);
    font.U32(CheckSum(table));
    font.U32(offset);
    // The length leaves out the padding, while the offset of the next table counts it, so each
    // table starts on a multiple of four.
    font.U32(static_cast<std::uint32_t>(table.size()));
    QByteArray padded = table;
    while (padded.size() % 4 != 0) padded.append('\0');
    data += padded;
    offset += static_cast<std::uint32_t>(padded.size());
  }
  return font.bytes + data;
}

}  // namespace tests
