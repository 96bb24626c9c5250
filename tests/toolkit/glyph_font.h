#pragma once
// A small TrueType font made for the tests: it has a glyph for every code 0-255, as the
// calculator fonts do, each a bar of its own height (codes 32 and 160 blank).

#include <QByteArray>

namespace tests {

// The font file's bytes; its family is "Morvane Test Glyphs".
QByteArray GlyphFont();

}  // namespace tests
