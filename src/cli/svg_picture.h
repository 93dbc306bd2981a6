#pragma once

#include <string>
#include <string_view>

// What the command line's SVG pictures share: coordinates written alike, the
// root element with its white background, and the plain elements.

// A coordinate with at most two decimals, locale-free: "12.5", "0".
std::string SvgNumber(double value);

// A finished picture: its text and its size.
struct Svg {
  std::string text;
  double width = 0;
  double height = 0;
};

// A picture built element by element, in drawing order.
class SvgPicture {
 public:
  void Add(const std::string& element) { body_ += element + "\n"; }
  void Text(double x, double y, const std::string& text, double size, const char* colour,
            const char* anchor = "start", bool bold = false);
  void Line(double x1, double y1, double x2, double y2, const char* colour, double width,
            const char* dash = nullptr, const char* extra = "");
  // `paint`: the fill and stroke attributes, e.g. fill="#fff" stroke="#000".
  void Rect(double x, double y, double width, double height, const std::string& paint);

  // The whole picture in the common sans-serif face, `defs` before the
  // background.
  Svg Finish(double width, double height, std::string_view defs = "") const;

 private:
  std::string body_;
};

// Two pictures side by side, tops aligned, in one picture.
std::string SvgBeside(const Svg& left, const Svg& right);

// The colours of the text: the titles and figures, and the labels.
constexpr const char* kInk = "#111827";
constexpr const char* kMuted = "#4b5563";

// The light box behind a trace or a histogram.
constexpr const char* kPanelPaint = "fill=\"#f8fafc\" stroke=\"#e5e7eb\"";
