#include "platform/xpm_image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "icons/quomira.xpm"

namespace {

// The window icon as our reader sees it is the icon as Qt's XPM reader sees
// it, pixel for pixel, transparent surround included.
TEST(XpmImage, ReadsTheWindowIconAsQtDoes) {
  const QImage ours = XpmImage(kQuomiraIcon);
  const QImage qts = QImage(kQuomiraIcon).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_FALSE(ours.isNull());
  EXPECT_EQ(ours.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(ours, qts);
}

TEST(XpmImage, RefusesArraysOfAnotherForm) {
  const std::vector<std::vector<const char*>> arrays = {
      {"2 1 2 1", "a c #000000", "b c None", "ab"},           // well formed, for contrast
      {"2 1 2 2", "aa c #000000", "bb c None", "aabb"},       // two characters a pixel
      {"2 1 2", "a c #000000", "b c None", "ab"},             // the header is short
      {"0 1 1 1", "a c #000000", ""},                         // no width
      {"2 1 2 1", "a c #000000", "b c red", "ab"},            // a colour by name
      {"2 1 2 1", "a c #00000", "b c None", "ab"},            // a short colour
      {"2 1 2 1", "a c #000000", "b c None", "ac"},           // a pixel of no colour
      {"2 2 2 1", "a c #000000", "b c None", "ab", "a"},      // a short row
      {"2 2 2 1", "a c #000000", "b c None", "ab", nullptr},  // a missing row
  };
  for (std::size_t i = 0; i < arrays.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(XpmImage(arrays[i].data()).isNull(), i != 0);
  }
  const QImage two = XpmImage(arrays[0].data());
  ASSERT_EQ(two.size(), QSize(2, 1));
  EXPECT_EQ(two.pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(two.pixel(1, 0), 0u);
}

}  // namespace
