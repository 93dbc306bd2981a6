#pragma once

#include <string>

#include "cli/svg_picture.h"
#include "design/spread.h"

// An SVG picture of a batch's spread: for the frequency (mode 3: the
// period) and the duty ratio, the histogram of the batch over an axis from
// the worst-case minimum to the maximum, with the 1st, 50th and 99th
// percentiles marked. Empty when the result holds no batch.
Svg HistogramPicture(const SpreadResult& result);
