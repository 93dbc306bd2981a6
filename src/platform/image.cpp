#include "platform/image.h"

#include <QList>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/form.h"

class TImage::View : public QWidget {
 public:
  View(TImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    // Above a device pixel ratio of 1 the copy is scaled; sampling the nearest
    // pixel keeps the one-pixel lines of the drawings crisp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    image_.Pack();
    const QImage& surface = image_.surface_;
    if ((surface.format() != QImage::Format_Indexed8 &&
         surface.format() != QImage::Format_MonoLSB) ||
        painter.deviceTransform().type() > QTransform::TxTranslate) {
      painter.drawImage(QPoint(0, 0), surface);
      return;
    }
    // Indexed pixels go to the screen through a small 32-bit strip, which
    // the painter copies as it is: Qt's own reading of an indexed image
    // costs tens of instructions a pixel and spreads over helper threads.
    constexpr int kStrip = 16;
    QImage strip(surface.width(), kStrip, QImage::Format_RGB32);
    const QRect exposed = event->rect() & QRect(QPoint(0, 0), surface.size());
    for (int top = exposed.top() - exposed.top() % kStrip; top <= exposed.bottom(); top += kStrip) {
      ExpandPixels(surface, QPoint(0, top), strip);
      painter.drawImage(QPoint(0, top), strip,
                        QRect(0, 0, surface.width(), std::min(kStrip, surface.height() - top)));
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    pressed_ = event->button() == Qt::LeftButton;
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) Fire(image_.OnClick, image_);
  }

 private:
  TImage& image_;
  bool pressed_ = false;
};

TImage::TImage(TForm* owner, std::string name)
    : TControl(owner, std::move(name), new View(*this, owner->Widget())) {
  FitSurface();
}

TImage::~TImage() = default;

void TImage::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  FitSurface();
}

TCanvas& TImage::Canvas() {
  FitSurface();
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>(&surface_);
    canvas_->OnChange = [this] { Widget()->update(); };
  }
  return *canvas_;
}

// The surface follows the picture's size; what was drawn stays in place.
// It starts as 8-bit indices into a table of its colours, a quarter of the
// 32-bit words, and stays so while it holds no more than 256 colours.
void TImage::FitSurface() {
  const QSize size(std::max(Width(), 1), std::max(Height(), 1));
  if (surface_.size() == size) return;
  if (surface_.format() == QImage::Format_MonoLSB) surface_.convertTo(QImage::Format_Indexed8);
  if (surface_.isNull() || surface_.format() == QImage::Format_Indexed8) {
    QImage surface(size, QImage::Format_Indexed8);
    QList<QRgb> colors = surface_.colorTable();
    const QRgb white = qRgb(255, 255, 255);
    qsizetype whiteIndex = colors.indexOf(white);
    if (whiteIndex < 0 && colors.size() == 256) {
      // No room for the white of the new area: 32-bit words from here on.
      surface_.convertTo(QImage::Format_RGB32);
      return FitSurface();
    }
    if (whiteIndex < 0) {
      whiteIndex = colors.size();
      colors.append(white);
    }
    surface.setColorTable(colors);
    surface.fill(static_cast<uint>(whiteIndex));
    const int rows = std::min(surface.height(), surface_.height());
    const int columns = std::min(surface.width(), surface_.width());
    for (int y = 0; y < rows; ++y)
      std::copy_n(surface_.constScanLine(y), columns, surface.scanLine(y));
    surface_ = std::move(surface);
  } else {
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(Qt::white);
    QPainter painter(&surface);
    painter.drawImage(QPoint(0, 0), surface_);
    painter.end();
    surface_ = std::move(surface);
  }
  Widget()->update();
}

// A picture of two colours or one (most schematics: lines and captions in
// black on button face) is kept at one bit a pixel once it is shown, an
// eighth of its 8-bit indices; drawing on it turns it back into indices.
void TImage::Pack() {
  if (surface_.format() != QImage::Format_Indexed8 || surface_.isNull()) return;
  // One pass: the first pixel's colour is bit 0, the first other colour
  // bit 1; a third colour leaves the picture as it is.
  QImage packed(surface_.size(), QImage::Format_MonoLSB);
  const uchar first = surface_.constScanLine(0)[0];
  int second = -1;
  const int width = surface_.width();
  const int height = surface_.height();
  const std::uint64_t allFirst = first * 0x0101010101010101ull;
  std::uint64_t allSecond = 0;
  // The bit of one pixel; false on a third colour.
  const auto bit = [&](uchar index, unsigned& bits, int k) {
    if (index == first) return true;
    if (second < 0) {
      second = index;
      allSecond = index * 0x0101010101010101ull;
    }
    if (index != second) return false;
    bits |= 1u << k;
    return true;
  };
  for (int y = 0; y < height; ++y) {
    const uchar* row = surface_.constScanLine(y);
    uchar* out = packed.scanLine(y);
    // Eight pixels to a byte; most bytes are one colour throughout.
    for (int x = 0; x < width; x += 8) {
      unsigned bits = 0;
      std::uint64_t eight = 0;
      if (x + 8 <= width) std::memcpy(&eight, row + x, sizeof eight);
      if (x + 8 <= width && eight == allFirst) {
        bits = 0;
      } else if (x + 8 <= width && second >= 0 && eight == allSecond) {
        bits = 0xFF;
      } else {
        for (int k = 0; k < 8 && x + k < width; ++k)
          if (!bit(row[x + k], bits, k)) return;
      }
      out[x >> 3] = static_cast<uchar>(bits);
    }
  }
  packed.setColorTable({surface_.color(first), surface_.color(second < 0 ? first : second)});
  surface_ = std::move(packed);
}
