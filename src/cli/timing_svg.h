#pragma once

#include <optional>
#include <string>

#include "cli/svg_picture.h"
#include "design/as_built.h"

// A circuit to draw: its mode, its parts in ohms and farads (rb unused in
// mode 3) and the captions written above the traces.
struct TimingDiagram {
  int mode = 1;
  float ra = 0;
  float rb = 0;
  float c = 0;
  std::string parts;    // e.g. "Ra 1 KΩ · Rb 10 KΩ · C 0.1 μF"
  std::string figures;  // e.g. "f = 687 Hz · duty = 52.4 %"
};

// An SVG picture of the 555's output (pin 3) and its timing capacitor over two
// periods, the capacitor swinging between 1/3 and 2/3 of Vcc on exponential
// charge and discharge curves, with tH, tL and the period marked. Mode 3 shows
// one triggered pulse instead, with the trigger input (pin 2) above. As built,
// the capacitor swings between the real trip levels (and past them by the
// timer's delays) on the curves the real parts give. Empty when the circuit
// does not work.
Svg TimingPicture(const TimingDiagram& diagram, const std::optional<BuildParts>& asBuilt);
// The ideal circuit's picture.
inline std::string TimingSvg(const TimingDiagram& diagram) {
  return TimingPicture(diagram, {}).text;
}
