#include "platform/canvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/fonts.h"

namespace {

// Differences of two ints and their products overflow 64 bits; the exact
// integer arithmetic below keeps shapes far outside the surface pixel-exact
// where they reach into it.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UWide;

TColor PaletteColor(QPalette::ColorRole role, TColor fallback) {
  if (!qGuiApp) return fallback;
  return QGuiApplication::palette().color(role).rgb() & 0xFFFFFFu;
}

QColor ToQColor(TColor c) { return QColor::fromRgb(static_cast<QRgb>(c | 0xFF000000u)); }

// floor(a / b) for b > 0.
Wide FloorDiv(Wide a, Wide b) {
  Wide q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

// A surface packed at one bit a pixel, as a picture box keeps a two-colour
// picture, becomes 8-bit indices again before it is drawn on.
void Unpack(QImage& image) {
  if (image.format() == QImage::Format_MonoLSB || image.format() == QImage::Format_Mono)
    image.convertTo(QImage::Format_Indexed8);
}

// Pixel writes clipped to the surface. A surface of at most 256 colours may
// be held as 8-bit indices into its colour table (a schematic uses three or
// four); a colour that does not fit the table turns it into 32-bit words.
class Raster {
 public:
  explicit Raster(QImage* image) : image_(image) {
    if (image_ && !image_->isNull()) {
      Unpack(*image_);
      const QImage::Format f = image_->format();
      indexed_ = f == QImage::Format_Indexed8;
      // Otherwise pixels are written as whole opaque 32-bit words.
      if (!indexed_ && f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
          f != QImage::Format_ARGB32_Premultiplied)
        image_->convertTo(QImage::Format_RGB32);
      width_ = image_->width();
      height_ = image_->height();
    }
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

  void Pixel(std::int64_t x, std::int64_t y, TColor c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (indexed_ && !Index(c)) Widen();
    if (indexed_)
      image_->scanLine(static_cast<int>(y))[x] = index_;
    else
      Row(static_cast<int>(y))[x] = c | 0xFF000000u;
  }

  // Columns x1..x2 (inclusive) of row y.
  void Span(std::int64_t x1, std::int64_t x2, std::int64_t y, TColor c) {
    if (y < 0 || y >= height_) return;
    x1 = std::max<std::int64_t>(x1, 0);
    x2 = std::min<std::int64_t>(x2, width_ - 1);
    if (x1 > x2) return;
    if (indexed_ && !Index(c)) Widen();
    if (indexed_) {
      uchar* row = image_->scanLine(static_cast<int>(y));
      std::fill(row + x1, row + x2 + 1, index_);
    } else {
      QRgb* row = Row(static_cast<int>(y));
      std::fill(row + x1, row + x2 + 1, c | 0xFF000000u);
    }
  }

  // Square of side `size` around (x, y), for pens wider than one pixel.
  void Dot(std::int64_t x, std::int64_t y, int size, TColor c) {
    if (size <= 1) return Pixel(x, y, c);
    const std::int64_t left = x - (size - 1) / 2;
    const std::int64_t top = y - (size - 1) / 2;
    const std::int64_t last = std::min<std::int64_t>(top + size - 1, height_ - 1);
    for (std::int64_t row = std::max<std::int64_t>(top, 0); row <= last; ++row)
      Span(left, left + size - 1, row, c);
  }

  // The pixels of `patch`, a 32-bit copy of the block at `origin`, back onto
  // the surface.
  void Patch(const QImage& patch, QPoint origin) {
    const int left = std::max(origin.x(), 0);
    const int right = std::min(origin.x() + patch.width(), width_);
    for (int y = std::max(origin.y(), 0); y < std::min(origin.y() + patch.height(), height_); ++y) {
      const QRgb* from = reinterpret_cast<const QRgb*>(patch.constScanLine(y - origin.y()));
      const int shift = origin.x();
      int x = left;
      if (indexed_) {
        uchar* to = image_->scanLine(y);
        for (; x < right && Index(from[x - shift] & 0xFFFFFFu); ++x) to[x] = index_;
        if (x < right) Widen();
      }
      if (!indexed_) {
        QRgb* to = Row(y);
        for (; x < right; ++x) to[x] = from[x - shift] | 0xFF000000u;
      }
    }
  }

 private:
  QRgb* Row(int y) { return reinterpret_cast<QRgb*>(image_->scanLine(y)); }

  // Makes index_ the table entry of colour c, adding it while the table has
  // room; false when it is full. The table is read once, into colors_.
  bool Index(TColor c) {
    const QRgb rgb = c | 0xFF000000u;
    if (indexValid_ && indexRgb_ == rgb) return true;
    if (colorCount_ < 0) {
      colorCount_ = std::min(image_->colorCount(), 256);
      for (int i = 0; i < colorCount_; ++i) colors_[static_cast<std::size_t>(i)] = image_->color(i);
    }
    for (int i = 0; i < colorCount_; ++i) {
      if (colors_[static_cast<std::size_t>(i)] == rgb) {
        index_ = static_cast<uchar>(i);
        indexRgb_ = rgb;
        indexValid_ = true;
        return true;
      }
    }
    if (colorCount_ == 256) return false;
    image_->setColorCount(colorCount_ + 1);
    image_->setColor(colorCount_, rgb);
    colors_[static_cast<std::size_t>(colorCount_)] = rgb;
    index_ = static_cast<uchar>(colorCount_++);
    indexRgb_ = rgb;
    indexValid_ = true;
    return true;
  }

  void Widen() {
    image_->convertTo(QImage::Format_RGB32);
    indexed_ = false;
  }

  QImage* image_;
  int width_ = 0;
  int height_ = 0;
  bool indexed_ = false;
  // The surface's colour table as read (-1: not yet), and the entry of the
  // colour last written.
  std::array<QRgb, 256> colors_;
  int colorCount_ = -1;
  bool indexValid_ = false;
  QRgb indexRgb_ = 0;
  uchar index_ = 0;
};

// A straight line from (x0, y0) towards (x1, y1), without its end pixel: one
// pixel per step along the major axis, the minor coordinate rounded from the
// exact slope. Only the steps that can land on the surface are visited.
void DrawLine(Raster& r, TPoint from, TPoint to, int width, TColor c) {
  const std::int64_t dx = std::int64_t{to.x} - from.x;
  const std::int64_t dy = std::int64_t{to.y} - from.y;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const std::int64_t major = xMajor ? dx : dy;
  const std::int64_t minor = xMajor ? dy : dx;
  const std::int64_t steps = std::abs(major);
  if (steps == 0) return;  // a line to its own start draws nothing
  const std::int64_t majorStart = xMajor ? from.x : from.y;
  const std::int64_t minorStart = xMajor ? from.y : from.x;
  const std::int64_t majorDir = major > 0 ? 1 : -1;
  const std::int64_t majorLimit = (xMajor ? r.Width() : r.Height()) - 1;

  // Steps i in [0, steps) whose major coordinate lies on the surface, widened
  // by the pen so that thick lines touching the edge are still drawn.
  const std::int64_t pad = width / 2 + 1;
  std::int64_t first = 0;
  std::int64_t last = steps - 1;
  if (majorDir > 0) {
    first = std::max<std::int64_t>(first, -pad - majorStart);
    last = std::min<std::int64_t>(last, majorLimit + pad - majorStart);
  } else {
    first = std::max<std::int64_t>(first, majorStart - majorLimit - pad);
    last = std::min<std::int64_t>(last, majorStart + pad);
  }
  const Wide absMinor = minor < 0 ? -Wide{minor} : Wide{minor};
  for (std::int64_t i = first; i <= last; ++i) {
    // round(i * |minor| / steps), halves away from the start
    const Wide offset = FloorDiv(2 * Wide{i} * absMinor + steps, 2 * Wide{steps});
    const std::int64_t m = minorStart + static_cast<std::int64_t>(minor < 0 ? -offset : offset);
    const std::int64_t a = majorStart + majorDir * i;
    if (xMajor)
      r.Dot(a, m, width, c);
    else
      r.Dot(m, a, width, c);
  }
}

// Rows y1..y2-1 of the ellipse inscribed in columns x1..x2-1: a pixel
// belongs to it when its centre lies inside. Returns the inclusive column
// span of row y, or an empty span (left > right). Symmetric about both axes
// by construction, because only |2j + 1 - w| enters.
struct SpanX {
  std::int64_t left;
  std::int64_t right;
};

SpanX EllipseSpan(std::int64_t x1, std::int64_t y1, std::int64_t w, std::int64_t h,
                  std::int64_t y) {
  const std::int64_t i = y - y1;
  if (w <= 0 || h <= 0 || i < 0 || i >= h) return {1, 0};
  // Column offsets j with (2j+1-w)^2 h^2 + (2i+1-h)^2 w^2 <= w^2 h^2, i.e.
  // |2j+1-w| <= k for the largest k with k^2 h^2 <= w^2 (h^2 - e^2).
  const std::int64_t e = 2 * i + 1 - h;
  const UWide n = UWide(w) * UWide(w) * (UWide(h - e) * UWide(h + e));
  long double guess =
      std::floor(static_cast<long double>(w) *
                 std::sqrt(static_cast<long double>(h - e) * static_cast<long double>(h + e)) /
                 static_cast<long double>(h));
  std::int64_t k =
      static_cast<std::int64_t>(std::min<long double>(guess, static_cast<long double>(w)));
  auto fits = [&](std::int64_t kk) { return UWide(kk) * UWide(h) * UWide(kk) * UWide(h) <= n; };
  while (k > 0 && !fits(k)) --k;
  while (k < w && fits(k + 1)) ++k;
  // 2j + 1 - w in [-k, k], rounded inwards to whole columns.
  const std::int64_t lo = w - 1 - k;  // 2j >= lo
  const std::int64_t hi = w - 1 + k;  // 2j <= hi
  const std::int64_t left = (lo + 1) / 2;
  const std::int64_t right = hi / 2;
  return {x1 + left, x1 + right};
}

}  // namespace

void ExpandPixels(const QImage& indexed, QPoint from, QImage& into) {
  // Indices beyond the table read as opaque black, as Qt reads them.
  std::array<QRgb, 256> table;
  table.fill(0xFF000000u);
  const int count = std::min(indexed.colorCount(), 256);
  for (int i = 0; i < count; ++i) table[static_cast<std::size_t>(i)] = indexed.color(i);
  const QRect block = QRect(from, into.size()) & indexed.rect();
  const bool bits = indexed.format() == QImage::Format_MonoLSB;
  for (int y = block.top(); y <= block.bottom(); ++y) {
    const uchar* source = indexed.constScanLine(y);
    QRgb* target = reinterpret_cast<QRgb*>(into.scanLine(y - from.y()));
    if (bits) {
      int x = block.left();
      for (; x <= block.right() && (x & 7) != 0; ++x)
        target[x - from.x()] = table[(source[x >> 3] >> (x & 7)) & 1];
      // Whole bytes: eight pixels from each.
      for (; x + 7 <= block.right(); x += 8) {
        const unsigned byte = source[x >> 3];
        QRgb* to = target + (x - from.x());
        for (int k = 0; k < 8; ++k) to[k] = table[(byte >> k) & 1];
      }
      for (; x <= block.right(); ++x) target[x - from.x()] = table[(source[x >> 3] >> (x & 7)) & 1];
    } else {
      for (int x = block.left(); x <= block.right(); ++x) target[x - from.x()] = table[source[x]];
    }
  }
}

TColor clBtnFace() { return PaletteColor(QPalette::Button, 0xF0F0F0); }
TColor clWindowText() { return PaletteColor(QPalette::WindowText, clBlack); }

TCanvas::TCanvas(QImage* surface) : surface_(surface) { Font.Color = clWindowText(); }

void TCanvas::Changed() {
  if (OnChange) OnChange();
}

// Far wider than any picture; keeps a runaway width from stalling the drawing.
constexpr int kMaxPenWidth = 4096;

int TCanvas::PenWidth() const { return std::clamp(Pen.Width, 1, kMaxPenWidth); }

void TCanvas::MoveTo(int x, int y) { pos_ = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  Raster r(surface_);
  DrawLine(r, pos_, {x, y}, PenWidth(), Pen.Color);
  pos_ = {x, y};
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  // Edges given in either order describe the same block.
  std::int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  std::int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  Raster r(surface_);
  // A wide pen stays inside the block, so the shape never grows past its
  // right column and bottom row.
  const std::int64_t pen = PenWidth();
  const std::int64_t rowFirst = std::max<std::int64_t>(top, 0);
  const std::int64_t rowLast = std::min<std::int64_t>(bottom - 1, r.Height() - 1);
  for (std::int64_t y = rowFirst; y <= rowLast; ++y) {
    if (y < top + pen || y >= bottom - pen) {
      r.Span(left, right - 1, y, Pen.Color);
    } else {
      r.Span(left, std::min(left + pen, right) - 1, y, Pen.Color);
      r.Span(left + pen, right - pen - 1, y, Brush.Color);
      r.Span(std::max(right - pen, left), right - 1, y, Pen.Color);
    }
  }
  Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  const std::int64_t left = std::min(x1, x2), top = std::min(y1, y2);
  const std::int64_t w = std::int64_t{std::max(x1, x2)} - left;
  const std::int64_t h = std::int64_t{std::max(y1, y2)} - top;
  Raster r(surface_);
  const std::int64_t pen = PenWidth();
  // The outline is what the ellipse covers beyond the inside of the ellipse
  // shrunk by the pen: for a one-pixel pen, the pixels of the shape with a
  // neighbour outside it.
  const std::int64_t rowFirst = std::max<std::int64_t>(top, 0);
  const std::int64_t rowLast = std::min<std::int64_t>(top + h - 1, r.Height() - 1);
  for (std::int64_t y = rowFirst; y <= rowLast; ++y) {
    const SpanX outer = EllipseSpan(left, top, w, h, y);
    if (outer.left > outer.right) continue;
    // The inside: pixels whose four neighbours all lie in the shrunk shape.
    // An empty span is {1, 0}, so any empty row empties the intersection.
    const std::int64_t shrunkLeft = left + pen - 1, shrunkTop = top + pen - 1;
    const std::int64_t sw = w - 2 * (pen - 1), sh = h - 2 * (pen - 1);
    const SpanX above = EllipseSpan(shrunkLeft, shrunkTop, sw, sh, y - 1);
    const SpanX here = EllipseSpan(shrunkLeft, shrunkTop, sw, sh, y);
    const SpanX below = EllipseSpan(shrunkLeft, shrunkTop, sw, sh, y + 1);
    const SpanX inner{std::max({above.left, here.left + 1, below.left}),
                      std::min({above.right, here.right - 1, below.right})};
    if (inner.left > inner.right) {
      r.Span(outer.left, outer.right, y, Pen.Color);
    } else {
      r.Span(outer.left, inner.left - 1, y, Pen.Color);
      r.Span(inner.left, inner.right, y, Brush.Color);
      r.Span(inner.right + 1, outer.right, y, Pen.Color);
    }
  }
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  Raster r(surface_);
  // Fill: on each row, the columns between pairs of edge crossings (even-odd
  // rule), vertices taken as pixel centres. An edge counts on the rows from
  // its upper end up to but excluding its lower end, so a vertex shared by
  // two edges is crossed once.
  const std::size_t n = points.size();
  std::int64_t minY = points[0].y, maxY = points[0].y;
  for (const TPoint& p : points) {
    minY = std::min<std::int64_t>(minY, p.y);
    maxY = std::max<std::int64_t>(maxY, p.y);
  }
  minY = std::max<std::int64_t>(minY, 0);
  maxY = std::min<std::int64_t>(maxY, r.Height() - 1);
  struct Crossing {
    Wide num;  // the column num / den, den > 0
    Wide den;
  };
  std::vector<Crossing> crossings;
  for (std::int64_t y = minY; y <= maxY; ++y) {
    crossings.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const TPoint a = points[i];
      const TPoint b = points[(i + 1) % n];
      if (a.y == b.y) continue;
      const TPoint& up = a.y < b.y ? a : b;
      const TPoint& down = a.y < b.y ? b : a;
      if (y < up.y || y >= down.y) continue;
      const Wide den = Wide{down.y} - up.y;
      crossings.push_back({Wide{up.x} * den + (Wide{y} - up.y) * (Wide{down.x} - up.x), den});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.num * r.den < r.num * l.den; });
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const Wide from = -FloorDiv(-crossings[i].num, crossings[i].den);
      const Wide to = FloorDiv(crossings[i + 1].num, crossings[i + 1].den);
      const Wide lo = std::max<Wide>(from, -1), hi = std::min<Wide>(to, r.Width());
      r.Span(static_cast<std::int64_t>(lo), static_cast<std::int64_t>(hi), y, Brush.Color);
    }
  }
  // Outline: the closed chain of edges, each without its end pixel, which the
  // next edge starts on.
  for (std::size_t i = 0; i < n; ++i)
    DrawLine(r, points[i], points[(i + 1) % n], PenWidth(), Pen.Color);
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  Raster r(surface_);
  for (std::size_t i = 1; i < points.size(); ++i)
    DrawLine(r, points[i - 1], points[i], PenWidth(), Pen.Color);
  Changed();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  int advance = 0;
  // Fonts need the application's font system; without it there is no text.
  if (qGuiApp && surface_ && !surface_->isNull()) {
    Unpack(*surface_);
    // Labels are drawn crisp, in two colours, like the lines around them.
    QFont font = DesignFont();
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font, surface_);
    advance = metrics.horizontalAdvance(s);
    const int height = metrics.ascent() + metrics.descent();
    // Only boxes that reach the surface go to the painter, whose own
    // coordinates are plain ints.
    const bool visible = std::int64_t{x} + advance > 0 && std::int64_t{y} + height > 0 &&
                         x < surface_->width() && y < surface_->height();
    if (visible) {
      const auto paint = [&](QImage& target, QPoint origin) {
        QPainter painter(&target);
        painter.translate(-origin);
        // The opaque label box: what lies under a label does not show through.
        painter.fillRect(QRect(x, y, advance, height), ToQColor(Brush.Color));
        painter.setFont(font);
        painter.setPen(ToQColor(Font.Color));
        painter.drawText(QPoint(x, y + metrics.ascent()), s);
      };
      if (surface_->format() == QImage::Format_Indexed8) {
        // The painter draws on 32-bit pixels only: the block the box and the
        // glyphs can reach, with a margin for hinting, is painted as a
        // 32-bit copy and written back.
        const QRect ink = metrics.boundingRect(s).translated(x, y + metrics.ascent());
        const QRect reach = (QRect(x, y, advance, height) | ink).adjusted(-4, -4, 4, 4) &
                            QRect(QPoint(0, 0), surface_->size());
        if (!reach.isEmpty()) {
          QImage patch(reach.size(), QImage::Format_RGB32);
          ExpandPixels(*surface_, reach.topLeft(), patch);
          paint(patch, reach.topLeft());
          Raster(surface_).Patch(patch, reach.topLeft());
        }
      } else {
        paint(*surface_, QPoint(0, 0));
      }
    }
  }
  const std::int64_t next = std::int64_t{x} + advance;
  pos_ = {static_cast<int>(std::min<std::int64_t>(next, std::numeric_limits<int>::max())), y};
  Changed();
}
