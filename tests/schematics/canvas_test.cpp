#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts.h"

namespace {

constexpr TColor kBlue = 0x0000FF;

// A small white surface; Art() shows the pen as '#', the brush as 'o' and
// untouched pixels as '.'.
class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() : CanvasTest(9, 7) {}
  CanvasTest(int w, int h) : image(w, h, QImage::Format_RGB32), canvas(&image) {
    image.fill(0xFFFFFFFF);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clRed;
  }

  std::string Art() const {
    std::string art;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const TColor c = image.pixel(x, y) & 0xFFFFFF;
        art += c == clWhite              ? '.'
               : c == canvas.Pen.Color   ? '#'
               : c == canvas.Brush.Color ? 'o'
                                         : '?';
      }
      art += '\n';
    }
    return art;
  }

  static std::string Lines(const std::vector<std::string>& rows) {
    std::string art;
    for (const std::string& row : rows) art += row + '\n';
    return art;
  }

  QImage image;
  TCanvas canvas;
};

TEST_F(CanvasTest, NewCanvasHasBlackPenWhiteBrushAndWindowTextFont) {
  QImage surface(4, 4, QImage::Format_RGB32);
  const TCanvas fresh(&surface);
  EXPECT_EQ(fresh.Pen.Color, clBlack);
  EXPECT_EQ(fresh.Pen.Width, 1);
  EXPECT_EQ(fresh.Brush.Color, clWhite);
  EXPECT_EQ(fresh.Font.Color, clWindowText());
}

TEST_F(CanvasTest, SystemColoursFollowThePaletteWhenRead) {
  const QPalette saved = QGuiApplication::palette();
  QPalette palette = saved;
  palette.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
  palette.setColor(QPalette::WindowText, QColor(0x65, 0x43, 0x21));
  QGuiApplication::setPalette(palette);
  EXPECT_EQ(clBtnFace(), 0x123456u);
  EXPECT_EQ(clWindowText(), 0x654321u);
  QGuiApplication::setPalette(saved);
  EXPECT_EQ(clBtnFace(), saved.color(QPalette::Button).rgb() & 0xFFFFFFu);
}

TEST_F(CanvasTest, RectangleOutlinesItsBlockAndFillsTheInside) {
  canvas.Rectangle(1, 1, 6, 5);
  const std::string expected = Lines({
      ".........",
      ".#####...",
      ".#ooo#...",
      ".#ooo#...",
      ".#####...",
      ".........",
      ".........",
  });
  EXPECT_EQ(Art(), expected);
  // Corners given the other way round describe the same block.
  image.fill(0xFFFFFFFF);
  canvas.Rectangle(6, 5, 1, 1);
  EXPECT_EQ(Art(), expected);
}

TEST_F(CanvasTest, WidePenStaysInsideTheBlock) {
  canvas.Pen.Width = 2;
  canvas.Rectangle(0, 0, 6, 6);
  EXPECT_EQ(Art(), Lines({
                       "######...",
                       "######...",
                       "##oo##...",
                       "##oo##...",
                       "######...",
                       "######...",
                       ".........",
                   }));
}

TEST_F(CanvasTest, SurfaceOfAnotherFormatIsConvertedBeforeDrawing) {
  QImage packed(5, 3, QImage::Format_RGB888);
  packed.fill(Qt::white);
  TCanvas c(&packed);
  c.Brush.Color = clRed;
  c.Rectangle(0, 0, 5, 3);
  EXPECT_EQ(packed.format(), QImage::Format_RGB32);
  EXPECT_EQ(packed.pixel(0, 0) & 0xFFFFFF, clBlack);
  EXPECT_EQ(packed.pixel(2, 1) & 0xFFFFFF, clRed);
  EXPECT_EQ(packed.pixel(4, 2) & 0xFFFFFF, clBlack);
}

TEST_F(CanvasTest, LineIncludesItsFirstPixelAndExcludesItsEnd) {
  struct Case {
    const char* name;
    TPoint from, to;
    std::vector<std::string> art;
  };
  const Case cases[] = {
      {"rightwards", {1, 1}, {5, 1}, {".........", ".####....", "........."}},
      {"leftwards", {5, 1}, {1, 1}, {".........", "..####...", "........."}},
      {"downwards", {1, 0}, {1, 2}, {".#.......", ".#.......", "........."}},
      {"diagonal", {0, 0}, {3, 3}, {"#........", ".#.......", "..#......"}},
      {"shallow", {0, 0}, {6, 2}, {"##.......", "..###....", ".....#..."}},
      {"to its own start", {4, 1}, {4, 1}, {".........", ".........", "........."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.fill(0xFFFFFFFF);
    canvas.MoveTo(c.from.x, c.from.y);
    canvas.LineTo(c.to.x, c.to.y);
    EXPECT_EQ(Art().substr(0, 30), Lines(c.art));
    EXPECT_EQ(canvas.PenPos().x, c.to.x);
    EXPECT_EQ(canvas.PenPos().y, c.to.y);
  }
}

TEST_F(CanvasTest, ClosedPolylineIsAnUnbrokenRingAndKeepsThePosition) {
  canvas.MoveTo(7, 6);
  canvas.Polyline({{1, 1}, {1, 5}, {7, 5}, {7, 1}, {1, 1}});
  EXPECT_EQ(Art(), Lines({
                       ".........",
                       ".#######.",
                       ".#.....#.",
                       ".#.....#.",
                       ".#.....#.",
                       ".#######.",
                       ".........",
                   }));
  EXPECT_EQ(canvas.PenPos().x, 7);
  EXPECT_EQ(canvas.PenPos().y, 6);
}

TEST_F(CanvasTest, OpenPolylineLeavesItsLastPointOut) {
  canvas.Polyline({{1, 1}, {4, 1}, {4, 4}});
  EXPECT_EQ(Art(), Lines({
                       ".........",
                       ".####....",
                       "....#....",
                       "....#....",
                       ".........",
                       ".........",
                       ".........",
                   }));
}

TEST_F(CanvasTest, FiveByFiveEllipseIsARoundSolidDot) {
  canvas.Ellipse(2, 1, 7, 6);
  EXPECT_EQ(Art(), Lines({
                       ".........",
                       "...###...",
                       "..#ooo#..",
                       "..#ooo#..",
                       "..#ooo#..",
                       "...###...",
                       ".........",
                   }));
}

class EllipseShapeTest : public CanvasTest {
 protected:
  EllipseShapeTest() : CanvasTest(16, 16) {}
};

// Every size: inside its block, mirror-symmetric on both axes, and solid
// (each row and each column one unbroken run).
TEST_F(EllipseShapeTest, StaysInsideSymmetricAndSolidForEverySmallSize) {
  for (int w = 1; w <= 13; ++w) {
    for (int h = 1; h <= 13; ++h) {
      SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
      image.fill(0xFFFFFFFF);
      canvas.Ellipse(1, 1, 1 + w, 1 + h);
      auto ink = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) != clWhite; };
      int inked = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          if (!ink(x, y)) continue;
          ++inked;
          ASSERT_TRUE(x >= 1 && x <= w && y >= 1 && y <= h) << x << "," << y;
          ASSERT_TRUE(ink(w + 1 - x, y)) << "left-right at " << x << "," << y;
          ASSERT_TRUE(ink(x, h + 1 - y)) << "top-bottom at " << x << "," << y;
        }
      }
      ASSERT_GT(inked, 0);
      for (int y = 1; y <= h; ++y) {
        int runs = 0;
        for (int x = 1; x <= w; ++x) runs += ink(x, y) && !ink(x - 1, y);
        ASSERT_LE(runs, 1) << "row " << y;
      }
      for (int x = 1; x <= w; ++x) {
        int runs = 0;
        for (int y = 1; y <= h; ++y) runs += ink(x, y) && !ink(x, y - 1);
        ASSERT_LE(runs, 1) << "column " << x;
      }
    }
  }
}

TEST_F(CanvasTest, SmallTriangleIsOutlinedAndFilledAndKeepsThePosition) {
  canvas.MoveTo(0, 6);
  canvas.Polygon({{4, 4}, {8, 0}, {0, 0}});
  EXPECT_EQ(Art(), Lines({
                       "#########",
                       ".#ooooo#.",
                       "..#ooo#..",
                       "...#o#...",
                       "....#....",
                       ".........",
                       ".........",
                   }));
  EXPECT_EQ(canvas.PenPos().x, 0);
  EXPECT_EQ(canvas.PenPos().y, 6);
}

TEST_F(CanvasTest, ShapesFarOutsideAreClippedExactly) {
  struct Case {
    const char* name;
    std::function<void(TCanvas&)> draw;
    std::vector<std::string> art;
  };
  const std::vector<std::string> allBrush(7, "ooooooooo");
  const std::vector<std::string> blank(7, ".........");
  const Case cases[] = {
      {"row across the whole int range",
       [](TCanvas& c) {
         c.MoveTo(INT_MIN, 2);
         c.LineTo(INT_MAX, 2);
       },
       {".........", ".........", "#########", ".........", ".........", ".........", "........."}},
      {"diagonal across the whole int range",
       [](TCanvas& c) {
         c.MoveTo(INT_MIN, INT_MIN);
         c.LineTo(INT_MAX, INT_MAX);
       },
       {"#........", ".#.......", "..#......", "...#.....", "....#....", ".....#...", "......#.."}},
      {"rectangle around everything",
       [](TCanvas& c) { c.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, allBrush},
      {"ellipse around everything",
       [](TCanvas& c) { c.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, allBrush},
      {"triangle around everything",
       [](TCanvas& c) {
         c.Polygon({{INT_MIN, INT_MIN}, {INT_MAX, 0}, {INT_MIN, INT_MAX}});
       },
       allBrush},
      {"rectangle left of the surface", [](TCanvas& c) { c.Rectangle(-20, 0, 0, 7); }, blank},
      {"ellipse below the surface", [](TCanvas& c) { c.Ellipse(0, 7, 9, 30); }, blank},
      {"text far away", [](TCanvas& c) { c.TextOut(INT_MAX, INT_MIN, "Ra"); }, blank},
      {"text before the start", [](TCanvas& c) { c.TextOut(INT_MIN, 0, "Ra"); }, blank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.fill(0xFFFFFFFF);
    c.draw(canvas);
    EXPECT_EQ(Art(), Lines(c.art));
  }
}

TEST_F(CanvasTest, TextSitsOnAnOpaqueBoxAndAdvancesThePosition) {
  QImage surface(40, 24, QImage::Format_RGB32);
  surface.fill(0xFFFFFFFF);
  TCanvas c(&surface);
  c.Brush.Color = clRed;
  c.Font.Color = kBlue;
  c.TextOut(3, 4, "Rb");

  const QFontMetrics metrics(DesignFont(), &surface);
  const int advance = metrics.horizontalAdvance(QStringLiteral("Rb"));
  const int height = metrics.ascent() + metrics.descent();
  ASSERT_GT(advance, 0);
  int glyph = 0;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      const TColor px = surface.pixel(x, y) & 0xFFFFFF;
      const bool inBox = x >= 3 && x < 3 + advance && y >= 4 && y < 4 + height;
      if (!inBox) {
        ASSERT_EQ(px, clWhite) << x << "," << y;
      } else {
        ASSERT_TRUE(px == clRed || px == kBlue) << x << "," << y << " is " << std::hex << px;
        glyph += px == kBlue;
      }
    }
  }
  EXPECT_GT(glyph, 10);
  EXPECT_EQ(c.PenPos().x, 3 + advance);
  EXPECT_EQ(c.PenPos().y, 4);
}

// A surface held as 8-bit colour indices ends up with the very pixels of a
// 32-bit one under every operation, text at and across its edges included.
TEST(CanvasSurface, IndexedSurfaceDrawsTheSamePixelsAs32Bit) {
  using Draw = std::function<void(TCanvas&)>;
  const std::vector<std::pair<const char*, Draw>> scripts = {
      {"lines and shapes",
       [](TCanvas& c) {
         c.Rectangle(0, 0, 40, 30);
         c.MoveTo(2, 3);
         c.LineTo(37, 25);
         c.Pen.Color = clRed;
         c.Pen.Width = 3;
         c.Ellipse(5, 5, 30, 20);
         c.Brush.Color = kBlue;
         c.Polygon({{10, 2}, {35, 15}, {4, 28}});
         c.Polyline({{0, 29}, {39, 0}});
       }},
      {"text inside, over the edges and over a shape",
       [](TCanvas& c) {
         c.Brush.Color = clRed;
         c.Rectangle(8, 8, 30, 22);
         c.Brush.Color = 0xF0F0F0;
         c.TextOut(2, 2, "Ra");
         c.Font.Color = clRed;
         c.TextOut(12, 10, "D2");
         c.TextOut(-6, 20, "VCC");
         c.TextOut(30, -7, "Rb");
         c.TextOut(25, 24, "発振");
       }},
  };
  for (const auto& [name, draw] : scripts) {
    SCOPED_TRACE(name);
    QImage wide(40, 30, QImage::Format_RGB32);
    wide.fill(0xFFFFFFFF);
    QImage indexed(40, 30, QImage::Format_Indexed8);
    indexed.setColorTable({0xFFFFFFFF});
    indexed.fill(0);
    TCanvas onWide(&wide);
    TCanvas onIndexed(&indexed);
    draw(onWide);
    draw(onIndexed);
    EXPECT_EQ(indexed.format(), QImage::Format_Indexed8);
    EXPECT_EQ(indexed.convertToFormat(QImage::Format_RGB32), wide);
  }
}

// Past 256 colours the indices cannot hold the picture: it becomes 32-bit
// and keeps every colour drawn before and after.
TEST(CanvasSurface, IndexedSurfaceWidensPast256Colours) {
  QImage surface(20, 20, QImage::Format_Indexed8);
  surface.setColorTable({0xFFFFFFFF});
  surface.fill(0);
  TCanvas c(&surface);
  for (int i = 0; i < 300; ++i) {
    c.Pen.Color = static_cast<TColor>(i * 0x000103);
    c.MoveTo(i % 20, i / 20);
    c.LineTo(i % 20 + 1, i / 20);
  }
  ASSERT_NE(surface.format(), QImage::Format_Indexed8);
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(surface.pixel(i % 20, i / 20) & 0xFFFFFF, static_cast<TColor>(i * 0x000103)) << i;
  EXPECT_EQ(surface.pixel(19, 19) & 0xFFFFFF, clWhite);
}

TEST_F(CanvasTest, EveryDrawingOperationAnnouncesAChange) {
  int changes = 0;
  canvas.OnChange = [&] { ++changes; };
  canvas.MoveTo(1, 1);
  EXPECT_EQ(changes, 0);
  canvas.LineTo(3, 1);
  canvas.Rectangle(0, 0, 3, 3);
  canvas.Ellipse(0, 0, 3, 3);
  canvas.Polygon({{0, 0}, {2, 0}, {0, 2}});
  canvas.Polyline({{0, 0}, {2, 2}});
  canvas.TextOut(0, 0, "C");
  EXPECT_EQ(changes, 6);
}

}  // namespace
