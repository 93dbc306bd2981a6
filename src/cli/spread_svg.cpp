#include "cli/spread_svg.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "cli/svg_picture.h"
#include "design/figure_text.h"

namespace {

constexpr double kWidth = 460;
constexpr double kLeft = 28;
constexpr double kRight = 432;
constexpr double kPanelHeight = 150;

constexpr const char* kBarPaint = "fill=\"#60a5fa\" stroke=\"#1d4ed8\" stroke-width=\"0.6\"";
constexpr const char* kMedian = "#b91c1c";
constexpr const char* kPercentile = "#c2410c";

// One figure's histogram in a panel from `top`.
void Panel(SvgPicture& svg, double top, const std::string& title, const FigureSpread& f,
           const std::function<std::string(double)>& text) {
  const SpreadHistogram& h = f.histogram;
  svg.Text(kLeft, top + 14, title, 13.5, kInk, "start", true);
  const SpreadRange axis = HistogramAxis(f);
  const double low = axis.low, high = axis.high;
  const double plotTop = top + 40, plotBottom = top + kPanelHeight - 30;
  auto x = [&](double v) { return kLeft + (v - low) / (high - low) * (kRight - kLeft); };
  svg.Rect(kLeft, plotTop - 8, kRight - kLeft, plotBottom - plotTop + 8, kPanelPaint);
  const int most = h.counts.empty() ? 0 : *std::max_element(h.counts.begin(), h.counts.end());
  const double bin = h.counts.empty() ? 0 : (h.high - h.low) / static_cast<double>(h.counts.size());
  for (size_t i = 0; i < h.counts.size() && most > 0; ++i) {
    if (h.counts[i] == 0) continue;
    const double x1 = x(h.low + bin * static_cast<double>(i));
    const double x2 = bin > 0 ? x(h.low + bin * static_cast<double>(i + 1)) : x1 + 2;
    const double height = (plotBottom - plotTop) * h.counts[i] / most;
    svg.Rect(x1, plotBottom - height, std::max(x2 - x1, 1.0), height, kBarPaint);
  }
  // The percentiles, the median solid.
  svg.Line(x(f.p01), plotTop - 8, x(f.p01), plotBottom, kPercentile, 1.2, "4 3");
  svg.Line(x(f.p99), plotTop - 8, x(f.p99), plotBottom, kPercentile, 1.2, "4 3");
  svg.Line(x(f.p50), plotTop - 8, x(f.p50), plotBottom, kMedian, 1.6);
  svg.Text(x(f.p50), plotTop - 12, "p50 " + text(f.p50), 11.5, kMedian, "middle");
  // The axis ends: the worst case (or the batch's extremes where it has none).
  svg.Line(kLeft, plotBottom, kRight, plotBottom, kMuted, 1);
  svg.Text(kLeft, plotBottom + 16, text(low), 11.5, kMuted);
  svg.Text(kRight, plotBottom + 16, text(high), 11.5, kMuted, "end");
  svg.Text((kLeft + kRight) / 2, plotBottom + 16, "p1 " + text(f.p01) + " · p99 " + text(f.p99),
           11.5, kPercentile, "middle");
}

}  // namespace

Svg HistogramPicture(const SpreadResult& r) {
  if (!r.ok() || r.timing.histogram.counts.empty()) return {};
  const bool mono = r.mode == 3;
  SvgPicture svg;
  svg.Text(kLeft, 38,
           "Batch of " + std::to_string(r.samples - r.failing) + " boards" +
               (r.failing ? " (" + std::to_string(r.failing) + " stop)" : ""),
           19, kInk, "start", true);
  Panel(svg, 56, mono ? "T, worst case at the ends" : "f, worst case at the ends", r.timing,
        [&r](double v) { return TimingText(r.mode, v); });
  if (!mono) Panel(svg, 56 + kPanelHeight, "duty", r.duty, DutyText);
  return svg.Finish(kWidth, (mono ? 1 : 2) * kPanelHeight + 56);
}
