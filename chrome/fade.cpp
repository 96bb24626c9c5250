/*
 * Paints a two-colour gradient as 256 filled boxes, and sets up the title label and the window
 * outline. FadePicture first gives the surface a 256 by 256 scale, so a band's number is also its
 * coordinate, whatever the surface's size. It then walks the bands and interpolates each colour
 * channel on its own.
 */
#include "chrome/fade.h"

#include <cmath>

#include "chrome/fonts.h"
#include "chrome/palette.h"
#include "toolkit/twips.h"

namespace Apis {
namespace {

constexpr int kBands = 256;

// Halves go to the even neighbour.
long RoundChannel(float value) { return std::lrint(value); }

void PrepareForBands(toolkit::Surface& surface) {
  surface.AutoRedraw = true;
  surface.Style = toolkit::DrawStyle::InsideSolid;
  surface.Mode = toolkit::DrawMode::CopyPen;
  surface.DrawWidth = 3;
  surface.SetScaleHeight(kBands);
  surface.SetScaleWidth(kBands);
}

}  // namespace

void FadePicture(toolkit::Surface& surface, ColorValue colour1, ColorValue colour2,
                 int direction) {
  std::int16_t R1 = RedOf(colour1);
  std::int16_t G1 = GreenOf(colour1);
  std::int16_t B1 = BlueOf(colour1);
  std::int16_t R2 = RedOf(colour2);
  std::int16_t G2 = GreenOf(colour2);
  std::int16_t B2 = BlueOf(colour2);

  PrepareForBands(surface);

  int first = 0;
  int step = 1;
  if (direction % 2 == 1) {
    SwapValues(B1, B2);
    SwapValues(G1, G2);
    SwapValues(R1, R2);
    // With the ends swapped, band 255 gets colour1 and is painted first, so the walk still runs
    // from colour1 to colour2.
    first = kBands - 1;
    step = -1;
  }

  // Divided by 255, not 256, so that the last band lands on the end colour: from 10 to 61 the step
  // is 0.2, and band 255 gives 61.
  const float dR = static_cast<float>(R2 - R1) / 255.0F;
  const float dG = static_cast<float>(G2 - G1) / 255.0F;
  const float dB = static_cast<float>(B2 - B1) / 255.0F;
  const bool horizontalBands = direction == 0 || direction == 1;

  for (int n = 0, i = first; n < kBands; ++n, i += step) {
    const auto band = static_cast<float>(i);
    const ColorValue colour = toolkit::Rgb(RoundChannel(R1 + band * dR), RoundChannel(G1 + band * dG),
                                  RoundChannel(B1 + band * dB));
    if (horizontalBands) {
      surface.Line(0, i, kBands, i + 1, colour, true);
    } else {
      surface.Line(i, 0, i + 1, kBands, colour, true);
    }
  }
}

void SetUpTitleLabel(toolkit::Label& LblMove, const QString& caption) {
  LblMove.SetCaption(caption);
  LblMove.SetForeColor(kTitleText);
  LblMove.setFont(toolkit::NamedFont(kTitleFont, 9.75, true));
}

void DrawFrameBorder(const QWidget& window, toolkit::Surface& surface) {
  const double onePixel = toolkit::kTwipsPerPixel;
  // For a window 3000 twips wide the far corner is at 2985, one 15-twip pixel in.
  surface.Line(0, 0, toolkit::Width(window) - onePixel, toolkit::Height(window) - onePixel,
               toolkit::kBlack, true);
}

}  // namespace Apis
