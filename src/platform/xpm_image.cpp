#include "platform/xpm_image.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// The next whitespace-separated number of `text` from `at` on; -1 if none.
int NextNumber(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  int value = -1;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (error != std::errc() || value < 0) return -1;
  at = static_cast<std::size_t>(end - text.data());
  return value;
}

// "#RRGGBB" as an opaque colour, or "None" as transparent; false otherwise.
bool ReadColour(std::string_view written, QRgb& colour) {
  if (written == "None" || written == "none") {
    colour = 0;
    return true;
  }
  if (written.size() != 7 || written[0] != '#') return false;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(written.data() + 1, written.data() + 7, value, 16);
  if (error != std::errc() || end != written.data() + 7) return false;
  colour = 0xFF000000u | value;
  return true;
}

}  // namespace

QImage XpmImage(const char* const xpm[]) {
  if (!xpm || !xpm[0]) return {};
  std::size_t at = 0;
  const std::string_view header(xpm[0]);
  const int width = NextNumber(header, at);
  const int height = NextNumber(header, at);
  const int colours = NextNumber(header, at);
  const int perPixel = NextNumber(header, at);
  if (width <= 0 || height <= 0 || colours <= 0 || colours > 256 || perPixel != 1) return {};

  std::array<QRgb, 256> table{};
  std::array<bool, 256> known{};
  for (int i = 1; i <= colours; ++i) {
    if (!xpm[i]) return {};
    // "<key> c <colour>": the key character, then the visual class.
    const std::string_view line(xpm[i]);
    const std::size_t c = line.find(" c ", 1);
    if (line.empty() || c == std::string_view::npos) return {};
    std::string_view written = line.substr(c + 3);
    while (!written.empty() && written.back() == ' ') written.remove_suffix(1);
    const auto key = static_cast<unsigned char>(line[0]);
    if (!ReadColour(written, table[key])) return {};
    known[key] = true;
  }

  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    const char* row = xpm[1 + colours + y];
    if (!row || std::strlen(row) < static_cast<std::size_t>(width)) return {};
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const auto key = static_cast<unsigned char>(row[x]);
      if (!known[key]) return {};
      pixels[x] = table[key];
    }
  }
  return image;
}
