#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "platform/controls.h"
#include "platform/form_fixture.h"

namespace {

class ImageTest : public FormTest {
 protected:
  ImageTest() {
    image = new TImage(&form, "Image1");
    image->SetBounds(16, 8, 137, 153);
  }

  void Draw() {
    TCanvas& canvas = image->Canvas();
    canvas.Pen.Color = clRed;
    canvas.MoveTo(10, 20);
    canvas.LineTo(60, 20);
    canvas.Rectangle(30, 40, 90, 100);
  }

  // The widget as painted, at a given device pixel ratio.
  QImage Painted(qreal ratio) const {
    QImage target(QSize(137, 153) * ratio, QImage::Format_RGB32);
    target.setDevicePixelRatio(ratio);
    target.fill(Qt::black);
    image->Widget()->render(&target);
    return target.convertToFormat(QImage::Format_RGB32);
  }

  TImage* image = nullptr;
};

// A fresh picture is one colour: a byte per pixel, not four.
TEST_F(ImageTest, SurfaceIsWhiteAndOfThePictureSize) {
  const QImage& surface = image->Surface();
  EXPECT_EQ(surface.size(), QSize(137, 153));
  EXPECT_EQ(surface.format(), QImage::Format_Indexed8);
  EXPECT_EQ(surface.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(surface.pixel(136, 152), qRgb(255, 255, 255));
}

TEST_F(ImageTest, ShowsItsSurfacePixelForPixel) {
  Draw();
  EXPECT_EQ(Painted(1), image->Surface().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(image->Surface().pixel(10, 20), qRgb(255, 0, 0));
}

// At twice the pixel density each surface pixel becomes a 2 × 2 block of
// exactly its colour: no smoothing blurs the one-pixel lines.
TEST_F(ImageTest, ScalesWithNearestNeighbourAboveRatioOne) {
  Draw();
  const QImage painted = Painted(2);
  const QImage expected =
      image->Surface()
          .convertToFormat(QImage::Format_RGB32)
          .scaled(QSize(274, 306), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  EXPECT_EQ(painted, expected);
}

TEST_F(ImageTest, DrawingRepaintsThePicture) {
  ShowForm();
  int paints = 0;
  struct PaintCounter : QObject {
    int* count;
    explicit PaintCounter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++*count;
      return false;
    }
  } counter(&paints);
  image->Widget()->installEventFilter(&counter);
  QCoreApplication::processEvents();
  paints = 0;
  Draw();
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }));
  EXPECT_EQ(image->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32),
            image->Surface().convertToFormat(QImage::Format_RGB32));
}

TEST_F(ImageTest, LeftClickRaisesOnClick) {
  int clicks = 0;
  image->OnClick = [&](TComponent& sender) {
    EXPECT_EQ(&sender, image);
    ++clicks;
  };
  ShowForm();
  QTest::mouseClick(image->Widget(), Qt::LeftButton, {}, QPoint(50, 50));
  QTest::mouseClick(image->Widget(), Qt::RightButton, {}, QPoint(50, 50));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ImageTest, GrowingKeepsTheDrawing) {
  Draw();
  const QImage before = image->Surface();
  image->SetBounds(16, 8, 200, 200);
  EXPECT_EQ(image->Surface().size(), QSize(200, 200));
  EXPECT_EQ(image->Surface().copy(0, 0, 137, 153), before);
  EXPECT_EQ(image->Surface().pixel(199, 199), qRgb(255, 255, 255));
}

// Shown with two colours, a picture is kept at one bit a pixel with the same
// pixels; drawing a third colour turns it back into indices, shown as drawn.
TEST_F(ImageTest, ShownTwoColourPictureIsKeptAtOneBitAndDrawnOnAsBefore) {
  Draw();  // red on white
  const QImage drawn = image->Surface().convertToFormat(QImage::Format_RGB32);
  const QImage shown = image->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(image->Surface().format(), QImage::Format_MonoLSB);
  EXPECT_EQ(image->Surface().convertToFormat(QImage::Format_RGB32), drawn);
  EXPECT_EQ(shown, drawn);

  TCanvas& canvas = image->Canvas();
  canvas.Brush.Color = 0x0000FF;
  canvas.Rectangle(50, 50, 60, 60);
  EXPECT_EQ(image->Surface().format(), QImage::Format_Indexed8);
  EXPECT_EQ(image->Surface().pixel(55, 55), qRgb(0, 0, 255));
  EXPECT_EQ(image->Surface().pixel(10, 20), qRgb(255, 0, 0));
  EXPECT_EQ(image->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32),
            image->Surface().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(image->Surface().format(), QImage::Format_Indexed8) << "three colours stay indexed";
}

// A picture of more than 256 colours grows as 32-bit words, its drawing kept.
TEST_F(ImageTest, GrowingAPictureOfManyColoursKeepsTheDrawing) {
  TCanvas& canvas = image->Canvas();
  for (int i = 0; i < 300; ++i) {
    canvas.Pen.Color = static_cast<TColor>(i * 0x000101);
    canvas.MoveTo(i % 100, i / 100);
    canvas.LineTo(i % 100 + 1, i / 100);
  }
  const QImage before = image->Surface().convertToFormat(QImage::Format_RGB32);
  image->SetBounds(16, 8, 200, 200);
  EXPECT_EQ(image->Surface().convertToFormat(QImage::Format_RGB32).copy(0, 0, 137, 153), before);
  EXPECT_EQ(image->Surface().pixel(199, 199), qRgb(255, 255, 255));
}

}  // namespace
