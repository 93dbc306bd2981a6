#include "cli/timing_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The y coordinates of a polyline drawn in the given colour.
std::vector<double> PolylineYs(const std::string& svg, const std::string& colour) {
  const size_t stroke = svg.find("stroke=\"" + colour + "\"");
  const size_t start = svg.rfind("points=\"", stroke) + 8;
  const std::string points = svg.substr(start, svg.find('"', start) - start);
  std::vector<double> ys;
  for (size_t at = points.find(','); at != std::string::npos; at = points.find(',', at + 1))
    ys.push_back(std::strtod(points.c_str() + at + 1, nullptr));
  return ys;
}

// The y coordinates of the dashed threshold lines, top first.
std::vector<double> ThresholdYs(const std::string& svg) {
  std::vector<double> ys;
  for (size_t at = svg.find("stroke-dasharray=\"5 4\""); at != std::string::npos;
       at = svg.find("stroke-dasharray=\"5 4\"", at + 1)) {
    const size_t y1 = svg.rfind("y1=\"", at) + 4;
    ys.push_back(std::strtod(svg.c_str() + y1, nullptr));
  }
  std::sort(ys.begin(), ys.end());
  return ys;
}

TEST(TimingSvg, AstableMarksItsTimesAndSwingsBetweenThresholds) {
  struct Case {
    int mode;
    float ra, rb, c;
    const char* high;
    const char* low;
    const char* period;
  } cases[] = {
      {1, 1000, 10000, 1e-7f, "tH = 762.5 μs", "tL = 693.1 μs", "T = 1.456 ms"},
      {2, 1000, 10000, 1e-7f, "tH = 69.31 μs", "tL = 693.1 μs", "T = 762.5 μs"},
      {4, 10000, 1000, 1e-7f, "tH = 693.1 μs", "tL = 78.64 μs", "T = 771.8 μs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string svg = TimingSvg({c.mode, c.ra, c.rb, c.c, "parts & more", "figures"});
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_NE(svg.find(c.high), std::string::npos);
    EXPECT_NE(svg.find(c.low), std::string::npos);
    EXPECT_NE(svg.find(c.period), std::string::npos);
    EXPECT_NE(svg.find("parts &amp; more"), std::string::npos);

    // The capacitor touches 2/3 Vcc and 1/3 Vcc and never leaves the band.
    const std::vector<double> levels = ThresholdYs(svg);
    ASSERT_EQ(levels.size(), 2u);
    const std::vector<double> curve = PolylineYs(svg, "#c2410c");
    ASSERT_GT(curve.size(), 100u);
    EXPECT_NEAR(*std::min_element(curve.begin(), curve.end()), levels[0], 0.02);
    EXPECT_NEAR(*std::max_element(curve.begin(), curve.end()), levels[1], 0.02);
  }
}

TEST(TimingSvg, MonostableShowsOnePulseFromTheTrigger) {
  const std::string svg = TimingSvg({3, 1000, 0, 1e-7f, "Ra 1 KΩ · C 0.1 μF", "T"});
  EXPECT_NE(svg.find("T = 109.9 μs"), std::string::npos);
  EXPECT_NE(svg.find("Trigger"), std::string::npos);
  EXPECT_EQ(svg.find("tH ="), std::string::npos);
  // The capacitor charges from 0 up to the 2/3 Vcc threshold and no further.
  const std::vector<double> levels = ThresholdYs(svg);  // 1/3 on the trigger, 2/3 below
  ASSERT_EQ(levels.size(), 2u);
  const std::vector<double> curve = PolylineYs(svg, "#c2410c");
  EXPECT_NEAR(*std::min_element(curve.begin(), curve.end()), levels[1], 0.02);
}

// The parts line carries the user's own text (a diode's figures as typed):
// what XML 1.0 cannot hold becomes U+FFFD, and the rest is kept.
TEST(TimingSvg, TextHoldsOnlyWhatXmlAllows) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string typed;
    std::string shown;
  } cases[] = {
      {"30n,\v1.02,2.6", "30n," + r + "1.02,2.6"},
      {"30n,\f1.02,2.6", "30n," + r + "1.02,2.6"},
      {"a\x01"
       "b\x1F",
       "a" + r + "b" + r},
      {"a\tb", "a\tb"},
      {"a\xFF\xFE"
       "b",
       "a" + r + r + "b"},
      {"\xC0\xAF", r + r},                         // an overlong '/'
      {"\xED\xA0\x80", r + r + r},                 // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},         // past U+10FFFF
      {"\xE2\x82", r + r},                         // cut short
      {"\xEF\xBF\xBE|\xEF\xBF\xBF", r + "|" + r},  // not characters in XML
      {"Ra 4.7 KΩ · 1μs 𝄞", "Ra 4.7 KΩ · 1μs 𝄞"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string svg = TimingSvg({1, 1000, 10000, 1e-7f, "<" + c.typed + ">", "figures"});
    EXPECT_NE(svg.find("&lt;" + c.shown + "&gt;"), std::string::npos);
  }
}

}  // namespace
