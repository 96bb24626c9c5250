// The gradient painter and its colour helpers, read back from the surface's pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "chrome/fade.h"
#include "main_window/frm_convert.h"
#include "tests/support/chrome_test_support.h"
#include "toolkit/controls.h"

namespace {

using toolkit::ColorValue;


struct ChannelCase {
  ColorValue value;
  int red, green, blue;
};

TEST(ColourHelpers, SplitAColourValueIntoItsChannels) {
  const ChannelCase cases[] = {
      {0, 0, 0, 0},          {0xFFFFFF, 255, 255, 255}, {kBackground, 161, 201, 161},
      {kTitleStrip, 0, 0, 192}, {0x00C000, 0, 192, 0},  {0x0000FF, 255, 0, 0},
      {0x010203, 3, 2, 1},   {0xFF0001, 1, 0, 255},
  };
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Apis::RedOf(c.value), c.red);
    EXPECT_EQ(Apis::GreenOf(c.value), c.green);
    EXPECT_EQ(Apis::BlueOf(c.value), c.blue);
  }
}

// Band i of a gradient from `from` to `to`, worked out independently of the painter.
ColorValue ExpectedBand(ColorValue from, ColorValue to, int i) {
  auto channel = [i](int a, int b) {
    return static_cast<int>(std::nearbyint(a + i * (b - a) / 255.0));
  };
  return Rgb(channel(Apis::RedOf(from), Apis::RedOf(to)),
             channel(Apis::GreenOf(from), Apis::GreenOf(to)),
             channel(Apis::BlueOf(from), Apis::BlueOf(to)));
}

// A picture box of 512 x 512 pixels: each of the 256 bands is two pixels wide, so the pixel
// 2i + 1 belongs to band i whichever way the bands were painted over each other.
class FadeTest : public ::testing::Test {
 protected:
  static constexpr int kSide = 512;
  FadeTest() : box(nullptr, 0x808080) { box.resize(kSide, kSide); }

  const QImage& Pixels() { return box.Drawing().Image(); }
  // The colour of band i across (horizontal bands) or down (vertical ones) the surface.
  ColorValue Band(int i, bool horizontal, int across) {
    const int along = 2 * i + 1;
    return horizontal ? PixelAt(Pixels(), across, along) : PixelAt(Pixels(), along, across);
  }

  toolkit::PictureBox box;
};

struct FadeCase {
  int direction;
  bool horizontal;  // bands from top to bottom rather than from left to right
  bool reversed;    // colour2 at band 0
  ColorValue middle;
};

TEST_F(FadeTest, PaintsEachDirectionBandByBand) {
  const FadeCase cases[] = {
      {0, true, false, Rgb(81, 101, 176)},  {1, true, true, Rgb(80, 100, 177)},
      {2, false, false, Rgb(81, 101, 176)}, {4, false, false, Rgb(81, 101, 176)},
      {5, false, true, Rgb(80, 100, 177)},  {7, false, true, Rgb(80, 100, 177)},
      // The remainder keeps the sign: -1 and -3 are neither swapped nor horizontal.
      {-1, false, false, Rgb(81, 101, 176)}, {-3, false, false, Rgb(81, 101, 176)},
  };
  for (const FadeCase& c : cases) {
    SCOPED_TRACE(c.direction);
    box.SetBackColor(0x808080);
    Apis::FadePicture(box.Drawing(), kTitleStrip, kBackground, c.direction);

    const ColorValue first = c.reversed ? kBackground : kTitleStrip;
    const ColorValue last = c.reversed ? kTitleStrip : kBackground;
    for (const int across : {0, kSide / 2, kSide - 1}) {
      SCOPED_TRACE(across);
      EXPECT_EQ(Band(0, c.horizontal, across), first);
      EXPECT_EQ(Band(128, c.horizontal, across), c.middle);
      EXPECT_EQ(Band(255, c.horizontal, across), last);
    }
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(Band(i, c.horizontal, 7), ExpectedBand(first, last, i)) << "band " << i;
    }
    // Nothing of the grey beneath is left at the far edges.
    EXPECT_EQ(PixelAt(Pixels(), kSide - 1, kSide - 1), last);
    EXPECT_EQ(PixelAt(Pixels(), 0, 0), first);
  }
}

TEST_F(FadeTest, RunsFromTopToBottomWithoutADirection) {
  Apis::FadePicture(box.Drawing(), kTitleStrip, kBackground);
  EXPECT_EQ(Band(0, true, 300), kTitleStrip);
  EXPECT_EQ(Band(128, true, 300), Rgb(81, 101, 176));
  EXPECT_EQ(Band(255, true, 300), kBackground);
}

TEST_F(FadeTest, EqualColoursGiveAPlainStrip) {
  for (const int direction : {0, 1, 4, 5, -1}) {
    SCOPED_TRACE(direction);
    box.SetBackColor(0x808080);
    Apis::FadePicture(box.Drawing(), 0x336699, 0x336699, direction);
    int off = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) off += PixelAt(Pixels(), x, y) != 0x336699;
    }
    EXPECT_EQ(off, 0);
  }
}

// The title strip of the main window as it starts: 441 x 17 pixels, blue into green.
TEST(TitleStrip, RunsFromTheStripsBlueIntoTheWindowsGreen) {
  frmConvert form;
  form.Load();
  const QImage& strip = form.PicFade.Drawing().Image();
  const int width = form.PicFade.width();
  ASSERT_EQ(width, 441);
  const auto bandCentre = [width](int i) { return (2 * i + 1) * width / 512; };
  for (const int y : {0, 8, form.PicFade.height() - 1}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(PixelAt(strip, 0, y), kTitleStrip);
    EXPECT_EQ(PixelAt(strip, bandCentre(128), y), Rgb(81, 101, 176));
    EXPECT_EQ(PixelAt(strip, width - 1, y), kBackground);
  }
  // Left to right, the blue only fades and the red and green only grow.
  for (int x = 1; x < width; ++x) {
    const ColorValue before = PixelAt(strip, x - 1, 8);
    const ColorValue now = PixelAt(strip, x, 8);
    ASSERT_GE(Apis::RedOf(now), Apis::RedOf(before)) << x;
    ASSERT_GE(Apis::GreenOf(now), Apis::GreenOf(before)) << x;
    ASSERT_LE(Apis::BlueOf(now), Apis::BlueOf(before)) << x;
  }
}

}  // namespace
