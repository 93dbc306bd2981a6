#include "cli/timing_svg.h"

#include <optional>
#include <string>
#include <vector>

#include "cli/report.h"
#include "cli/svg_picture.h"
#include "design/timing_scene.h"

namespace {

constexpr double kWidth = 880;
constexpr double kPlotLeft = 124;
constexpr double kPlotRight = 852;

constexpr const char* kGuide = "#9ca3af";
constexpr const char* kOutputColour = "#1d4ed8";
constexpr const char* kCapacitorColour = "#c2410c";
constexpr const char* kTriggerColour = "#047857";

// The title above each mode's picture; mode 4's for any other number.
const char* ModeTitle(int mode) {
  constexpr const char* titles[] = {"555 astable (mode 1)",
                                    "555 astable with steering diodes (mode 2)",
                                    "555 monostable (mode 3)", "555 astable, Rb to pin 7 (mode 4)"};
  return titles[mode >= 1 && mode <= 3 ? mode - 1 : 3];
}

// The arrow heads of the dimension lines.
constexpr const char* kArrowDefs =
    "<defs>\n"
    "<marker id=\"arrowEnd\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"7\" "
    "markerHeight=\"7\" markerUnits=\"userSpaceOnUse\" orient=\"auto\"><path d=\"M0,1 "
    "L10,5 L0,9 z\" fill=\"#374151\"/></marker>\n"
    "<marker id=\"arrowStart\" viewBox=\"0 0 10 10\" refX=\"0\" refY=\"5\" "
    "markerWidth=\"7\" markerHeight=\"7\" markerUnits=\"userSpaceOnUse\" "
    "orient=\"auto\"><path d=\"M10,1 L0,5 L10,9 z\" fill=\"#374151\"/></marker>\n"
    "</defs>\n";

// One strip of the picture: a trace over the common time axis.
struct Panel {
  double top;
  double height;
  double low;   // voltage at the bottom edge, as a fraction of Vcc
  double high;  // at the top edge
  double Y(double v) const { return top + height - (v - low) / (high - low) * height; }
};

class Picture : public SvgPicture {
 public:
  Picture(double start, double end) : start_(start), end_(end) {}

  double X(double t) const {
    return kPlotLeft + (t - start_) / (end_ - start_) * (kPlotRight - kPlotLeft);
  }

  // A trace of the scene in a panel.
  void Polyline(const Panel& panel, const std::vector<ScenePoint>& points, const char* colour) {
    std::string list;
    for (const ScenePoint& p : points)
      list += SvgNumber(X(p.t)) + "," + SvgNumber(panel.Y(p.v)) + " ";
    list.pop_back();
    Add("<polyline points=\"" + list + "\" fill=\"none\" stroke=\"" + colour +
        "\" stroke-width=\"2.4\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>");
  }

  // A panel's frame with its name on the left.
  void Frame(const Panel& panel, const std::string& name, const std::string& pin) {
    Rect(kPlotLeft, panel.top, kPlotRight - kPlotLeft, panel.height, kPanelPaint);
    const double middle = panel.top + panel.height / 2;
    Text(24, middle - 2, name, 13.5, kInk, "start", true);
    Text(24, middle + 15, pin, 12, kMuted);
  }

  // A labelled voltage level across a panel.
  void Level(const Panel& panel, double v, const std::string& label, bool dashed) {
    const double y = panel.Y(v);
    if (dashed) Line(kPlotLeft, y, kPlotRight, y, "#6b7280", 1, "5 4");
    Text(kPlotLeft - 8, y + 4, label, 11.5, kMuted, "end");
  }

  // A dimension arrow over a span with its label where PlaceSpanLabels put
  // it: above a wide span, beside a narrow one.
  void Dimension(const PlacedLabel& label, double y, const std::string& text) {
    const double x1 = label.x1, x2 = label.x2;
    constexpr const char* kArrow = " marker-end=\"url(#arrowEnd)\"";
    if (label.narrow) {
      // Too short for two arrow heads: point at the span from outside.
      Line(x1, y, x2, y, "#374151", 1.3);
      Line(x1 - kOutsideArrow, y, x1, y, "#374151", 1.3, nullptr, kArrow);
      Line(x2 + kOutsideArrow, y, x2, y, "#374151", 1.3, nullptr, kArrow);
    } else {
      Line(x1 + 1, y, x2 - 1, y, "#374151", 1.3, nullptr,
           " marker-start=\"url(#arrowStart)\" marker-end=\"url(#arrowEnd)\"");
    }
    const bool above = label.anchor == LabelAnchor::Middle;
    Text(label.x, above ? y - 6 : y + 4, text, 12.5, kInk,
         above                              ? "middle"
         : label.anchor == LabelAnchor::End ? "end"
                                            : "start");
  }

  // The spans above the panels, on the rows at these heights; their labels
  // at 12.5 pixels, about 7.2 pixels a character.
  void Dimensions(const TimingScene& scene, const double rowY[]) {
    const std::vector<PlacedLabel> labels = PlaceSpanLabels(
        scene, [this](double t) { return X(t); },
        [](const std::string& text) { return 7.2 * static_cast<double>(TextWidth(text)); }, 0,
        kWidth);
    for (size_t i = 0; i < labels.size(); ++i)
      Dimension(labels[i], rowY[labels[i].row], scene.spans[i].label);
  }

 private:
  double start_;
  double end_;
};

// The title, the parts below it, and the figures they give on the right.
void Heading(Picture& picture, const TimingDiagram& d) {
  picture.Text(24, 38, ModeTitle(d.mode), 19, kInk, "start", true);
  picture.Text(24, 62, d.parts, 13.5, kMuted);
  picture.Text(kPlotRight, 62, d.figures, 13.5, kInk, "end", true);
}

void TimeAxis(Picture& picture, double y, const TimingScene& scene) {
  picture.Line(kPlotLeft, y, kPlotRight, y, kMuted, 1);
  for (const SceneTick& tick : scene.ticks) {
    const double x = picture.X(tick.t);
    picture.Line(x, y, x, y + 5, kMuted, 1);
    picture.Text(x, y + 19, tick.text, 11.5, kMuted, "middle");
  }
  picture.Text(kPlotRight, y + 38, std::string("time (") + scene.unit.name + ")", 12, kMuted,
               "end");
}

// The output and the capacitor over the time axis; a monostable's trigger
// input above them.
Svg Draw(const TimingDiagram& d, const std::optional<TimingScene>& found) {
  if (!found) return {};
  const TimingScene& scene = *found;
  const bool mono = scene.monostable;
  Picture picture(scene.start, scene.end);
  Heading(picture, d);

  const double astableRows[] = {104, 134};  // the periods, the phases
  const double monostableRows[] = {110};    // the pulse
  const double* rows = mono ? monostableRows : astableRows;
  const Panel input{134, 58, 0, 1};
  const Panel output{mono ? 222.0 : 160.0, 72, 0, 1};
  const Panel capacitor{mono ? 324.0 : 272.0, mono ? 150.0 : 176.0, scene.capacitorLow,
                        scene.capacitorHigh};
  const double axisY = mono ? 500 : 474;

  // Guides at every switching instant.
  for (double t : scene.instants)
    picture.Line(picture.X(t), rows[0] - 12, picture.X(t), axisY, kGuide, 0.9, "3 4");

  if (mono) {
    const SceneLevel& trigger = scene.levels[1];
    picture.Frame(input, "Trigger", "pin 2");
    picture.Level(input, 1, "Vcc", false);
    picture.Level(input, trigger.fraction, trigger.name, true);
  }
  picture.Frame(output, "Output", "pin 3");
  picture.Level(output, 1, "Vcc", false);
  picture.Level(output, 0, "0", false);
  picture.Frame(capacitor, "Capacitor", mono ? "pins 6, 7" : "pins 2, 6");
  if (mono) {
    // Only the threshold ends the pulse; the capacitor starts from 0.
    picture.Level(capacitor, scene.levels[0].fraction, scene.levels[0].name, true);
    picture.Level(capacitor, 0, "0", false);
  } else {
    for (const SceneLevel& level : scene.levels)
      picture.Level(capacitor, level.fraction, level.name, true);
  }

  if (mono) picture.Polyline(input, scene.trigger, kTriggerColour);
  picture.Polyline(output, scene.output, kOutputColour);
  picture.Polyline(capacitor, scene.capacitor, kCapacitorColour);
  picture.Dimensions(scene, rows);
  TimeAxis(picture, axisY, scene);
  return picture.Finish(kWidth, axisY + 52, kArrowDefs);
}

}  // namespace

Svg TimingPicture(const TimingDiagram& d, const std::optional<BuildParts>& asBuilt) {
  return Draw(d, asBuilt ? AsBuiltScene({d.mode, d.ra, d.rb, d.c}, *asBuilt)
                         : IdealScene(d.mode, d.ra, d.rb, d.c));
}
