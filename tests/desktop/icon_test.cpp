#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include "icons/quomira.xpm"

// The window icon compiled into the program: 32 x 32 pixels in at most 16
// colours, each pixel either fully transparent or fully opaque, the way the
// classic 16-colour icons with a one-bit mask are drawn.
TEST(WindowIcon, IsThirtyTwoPixelsInSixteenColoursWithAOneBitMask) {
  const QImage icon(kQuomiraIcon);
  ASSERT_FALSE(icon.isNull()) << "the icon does not read as XPM";
  ASSERT_EQ(icon.size(), QSize(32, 32));

  QSet<QRgb> colours;
  int opaque = 0;
  int translucent = 0;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const QRgb pixel = icon.pixel(x, y);
      const int alpha = qAlpha(pixel);
      if (alpha == 0) {
        colours.insert(0);
      } else {
        colours.insert(pixel);
        opaque += alpha == 255;
        translucent += alpha != 255;
      }
    }
  }
  EXPECT_LE(colours.size(), 16);
  EXPECT_EQ(translucent, 0) << "pixels between transparent and opaque";
  // A picture, not a blank or a filled square: the chip sits on a transparent
  // surround.
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 255);
  EXPECT_GT(opaque, 32 * 32 / 2);
  EXPECT_LT(opaque, 32 * 32);
}
