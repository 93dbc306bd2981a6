#include "designer/target_meaning.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "design/design_service.h"

namespace {

constexpr int kSecondsIndex = 3;

// A reciprocal to the seven significant digits a 32-bit field holds, so
// that 1 / 0.001 is 1000, not 999.99994.
long double Rounded(long double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.7Lg", value);
  return std::strtold(text, nullptr);
}

// The shortest plain decimal that reads back as the same 32-bit value: the
// fields take no exponent. None for a figure beyond the 32-bit range (the
// reciprocal of 1e-45 Hz), which the field would show as "inf".
std::optional<std::string> PlainText(long double value) {
  const float shown = static_cast<float>(value);
  if (shown == 0 || !std::isfinite(shown)) return std::nullopt;
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::fixed);
  if (error != std::errc()) return std::nullopt;
  return std::string(buffer, end);
}

// The target with a spelling's suffix moved into the unit ("1k" → 1 KHz),
// as the field shows it once typed.
FieldValue Resolved(const FieldValue& target) {
  const FieldText read = ReadFieldText(Quantity::Frequency, target.text, target.unitIndex);
  if (!read.spelled) return target;
  return {read.plain, read.number.unitIndex};
}

}  // namespace

FieldValue TargetAsPeriod(const FieldValue& in) {
  const FieldValue target = Resolved(in);
  if (target.unitIndex == kSecondsIndex) return target;
  const FieldNumber number =
      ReadFieldText(Quantity::Frequency, target.text, target.unitIndex).number;
  const std::optional<double> hertz = ReadTarget(1, number);
  if (!hertz) return {target.text, kSecondsIndex};
  // A frequency whose period the field cannot hold stays as it is: the
  // service reads a frequency in mode 3 as the pulse width it gives.
  const std::optional<std::string> period =
      PlainText(Rounded(1 / static_cast<long double>(*hertz)));
  if (!period) return target;
  return {*period, kSecondsIndex};
}

FieldValue TargetAsFrequency(const FieldValue& in) {
  const FieldValue target = Resolved(in);
  if (target.unitIndex != kSecondsIndex) return target;
  // The number as typed, without the unit's scale.
  const std::optional<float> seconds =
      ReadField(ReadFieldText(Quantity::Frequency, target.text, 0).number, 0);
  if (!seconds) return {target.text, 0};
  const long double hertz = Rounded(1 / static_cast<long double>(*seconds));
  // Hz, KHz or MHz, whichever keeps the figure below a thousand.
  int unit = 0;
  long double shown = hertz;
  while (unit < 2 && shown >= 1000) {
    shown /= 1000;
    ++unit;
  }
  // A period whose frequency the field cannot hold stays as it is, as
  // above: the service reads a period in "sec" as the frequency it gives.
  const std::optional<std::string> text = PlainText(shown);
  if (!text) return target;
  return {*text, unit};
}
