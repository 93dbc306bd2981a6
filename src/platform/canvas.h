#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QImage;
class QPoint;

// A colour as 0x00RRGGBB.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
// The system colours, read from the running style when an operation uses them.
TColor clBtnFace();
TColor clWindowText();

// The block of an 8-bit indexed image (or a 1-bit one, least significant
// bit first) whose top left corner is `from`, as opaque 32-bit pixels into
// the 32-bit image `into`, as far as both reach.
void ExpandPixels(const QImage& indexed, QPoint from, QImage& into);

struct TPoint {
  int x = 0;
  int y = 0;
};

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
};
struct TBrush {
  TColor Color = clWhite;
};
struct TFont {
  TColor Color = 0;  // set to clWindowText() when the canvas is made
};

// Drawing on a picture's retained 32-bit surface. Lines, rectangles, ellipses,
// polygons and polylines are rasterised here, pixel-exact and without
// anti-aliasing, with exclusive right/bottom ends and end pixels: erasing the
// selection frame depends on painting exactly the same pixels again. Text is
// drawn with Qt onto the same surface over an opaque box in the brush colour.
class TCanvas {
 public:
  explicit TCanvas(QImage* surface);  // the surface outlives the canvas

  TPen Pen;
  TBrush Brush;
  TFont Font;

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  void TextOut(int x, int y, const std::string& text);  // UTF-8

  TPoint PenPos() const { return pos_; }

  // Called after every operation that changed pixels, so the picture box
  // showing the surface repaints.
  std::function<void()> OnChange;

 private:
  void Changed();
  int PenWidth() const;  // widths below 1 draw one pixel wide, huge ones are capped

  QImage* surface_;
  TPoint pos_;
};
