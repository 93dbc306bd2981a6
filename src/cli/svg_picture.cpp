#include "cli/svg_picture.h"

#include <algorithm>
#include <charconv>

#include "cli/utf8_text.h"

namespace {

// Text as XML 1.0 may hold it: the markup characters escaped, and what XML
// forbids (bytes that are no UTF-8, control characters other than tab and
// line breaks, U+FFFE and U+FFFF) shown as U+FFFD. A diode's name is the
// user's own text, blanks between its figures included.
std::string Escape(const std::string& text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  constexpr std::string_view kMarkup = "&<>\"";
  constexpr const char* kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;"};
  std::string out;
  const std::string wellFormed = WellFormedUtf8(text);
  for (size_t i = 0; i < wellFormed.size(); ++i) {
    const char c = wellFormed[i];
    const std::string_view rest = std::string_view(wellFormed).substr(i);
    if (rest.starts_with("\xEF\xBF\xBE") || rest.starts_with("\xEF\xBF\xBF")) {
      out += kReplacement;
      i += 2;
    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      out += kReplacement;
    } else if (const size_t m = kMarkup.find(c); m != std::string_view::npos) {
      out += kEntities[m];
    } else {
      out += c;
    }
  }
  return out;
}

// The white background every picture starts with.
constexpr const char* kBackground = "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

// `<svg xmlns=… width=… height=… viewBox=…`, the tag left open for more
// attributes.
std::string SvgRoot(double width, double height) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + SvgNumber(width) + "\" height=\"" +
         SvgNumber(height) + "\" viewBox=\"0 0 " + SvgNumber(width) + " " + SvgNumber(height) +
         "\"";
}

}  // namespace

std::string SvgNumber(double value) {
  char buffer[40];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string text(buffer, result.ptr);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text == "-0" ? "0" : text;
}

void SvgPicture::Text(double x, double y, const std::string& text, double size, const char* colour,
                      const char* anchor, bool bold) {
  Add("<text x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(y) + "\" font-size=\"" + SvgNumber(size) +
      "\" fill=\"" + colour + "\" text-anchor=\"" + anchor + "\"" +
      (bold ? " font-weight=\"bold\"" : "") + ">" + Escape(text) + "</text>");
}

void SvgPicture::Line(double x1, double y1, double x2, double y2, const char* colour, double width,
                      const char* dash, const char* extra) {
  Add("<line x1=\"" + SvgNumber(x1) + "\" y1=\"" + SvgNumber(y1) + "\" x2=\"" + SvgNumber(x2) +
      "\" y2=\"" + SvgNumber(y2) + "\" stroke=\"" + colour + "\" stroke-width=\"" +
      SvgNumber(width) + "\"" + (dash ? std::string(" stroke-dasharray=\"") + dash + "\"" : "") +
      extra + "/>");
}

void SvgPicture::Rect(double x, double y, double width, double height, const std::string& paint) {
  Add("<rect x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(y) + "\" width=\"" + SvgNumber(width) +
      "\" height=\"" + SvgNumber(height) + "\" " + paint + "/>");
}

Svg SvgPicture::Finish(double width, double height, std::string_view defs) const {
  return {SvgRoot(width, height) + " font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\">\n" +
              std::string(defs) + kBackground + body_ + "</svg>\n",
          width, height};
}

std::string SvgBeside(const Svg& left, const Svg& right) {
  auto nested = [](const std::string& svg, double x) {
    const size_t root = svg.find("<svg") + 4;
    return svg.substr(0, root) + " x=\"" + SvgNumber(x) + "\" y=\"0\"" + svg.substr(root);
  };
  return SvgRoot(left.width + right.width, std::max(left.height, right.height)) + ">\n" +
         kBackground + nested(left.text, 0) + nested(right.text, left.width) + "</svg>\n";
}
