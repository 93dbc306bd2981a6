#include "calc/presentation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>

std::optional<double> RoundDigits(int n, double x) {
  // A negative or infinite x would never normalise: refuse it rather than
  // loop into an overflow, and refuse digit counts a double cannot carry.
  if (n < 1 || n > 17 || !(x >= 0) || std::isinf(x)) return std::nullopt;
  if (static_cast<Extended>(n) * x == 0) return 0.0;

  // Normalise into [0.1, 1), storing back into a double after every step. The
  // extended 0.1 lies just above one tenth but below the double 0.1, so a
  // double 0.1 stays as it is.
  int e = 0;
  if (x >= 1) {
    do {
      x = static_cast<double>(static_cast<Extended>(x) / 10);
      ++e;
    } while (x >= 1);
  } else {
    while (0.1L > x) {
      x = static_cast<double>(static_cast<Extended>(x) * 10);
      --e;
    }
  }

  const Extended m = Pow10(n) * x + 0.5L;
  const Extended t = truncl(m);  // from 10^(n-1) to 10^n
  const double result = static_cast<double>(t * Pow10(e - n));
  if (!std::isfinite(result)) return std::nullopt;
  return result;
}

namespace {

constexpr int kShownDigits = 15;
// The quick look: the value rounded to ten digits beyond the shown ones. Its
// rounding can hide on which side of the half-way point the value lies only
// when those ten digits read exactly 5000000000; then the exact expansion
// decides.
constexpr int kProbeDigits = 25;
// A double's exact decimal expansion has at most 767 significant digits.
constexpr int kExactDigits = 767;

// x (positive, finite) in scientific form rounded to `count` significant
// digits (0: the shortest form that reads back as x): the digits without the
// point into `digits`, the power of ten of the first digit as the result.
int ScientificDigits(double x, int count, std::span<char> buffer, std::string_view& digits) {
  char* const begin = buffer.data();
  char* const limit = begin + buffer.size();
  const auto [end, ec] =
      count == 0 ? std::to_chars(begin, limit, x, std::chars_format::scientific)
                 : std::to_chars(begin, limit, x, std::chars_format::scientific, count - 1);
  const std::string_view text(begin, end - begin);
  const std::size_t mark = text.find('e');
  // "d.ddd": move the first digit over the point so the digits are contiguous.
  char* first = begin;
  if (mark > 1) {
    first[1] = first[0];
    ++first;
  }
  digits = std::string_view(first, begin + mark - first);

  std::string_view exponent = text.substr(mark + 1);
  const bool negative = exponent.front() == '-';
  if (exponent.front() == '-' || exponent.front() == '+') exponent.remove_prefix(1);
  int power = 0;
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
  return negative ? -power : power;
}

// Whether the digits after the shown ones call for rounding up (a first
// dropped digit of 5 or more); nullopt when the probe cannot tell.
std::optional<bool> RoundsUp(std::string_view dropped, bool exact) {
  if (dropped.front() != '5') return dropped.front() > '5';
  if (exact || dropped.find_first_not_of('0', 1) != std::string_view::npos) return true;
  return std::nullopt;
}

// x (positive, finite) rounded to the shown digits, trailing zeros dropped.
struct ShownDigits {
  std::array<char, kShownDigits> digits;
  int count;
  int power;  // of ten, of the first digit
};

ShownDigits RoundToShown(double x) {
  std::array<char, kExactDigits + 16> buffer;
  std::string_view digits;
  ShownDigits shown;
  // Every rounded result takes this path: when the shortest text that reads
  // back as a normal x has no more digits than are shown, x lies within a
  // tenth of a unit of its last digit, so these digits are x rounded. (A
  // subnormal x carries too few bits for that: 5E-324 reads back as 4.94E-324.)
  shown.power = ScientificDigits(x, 0, buffer, digits);
  bool up = false;
  if (digits.size() > kShownDigits || x < std::numeric_limits<double>::min()) {
    shown.power = ScientificDigits(x, kProbeDigits, buffer, digits);
    std::optional<bool> probe = RoundsUp(digits.substr(kShownDigits), false);
    if (!probe) {
      shown.power = ScientificDigits(x, kExactDigits, buffer, digits);
      probe = RoundsUp(digits.substr(kShownDigits), true);
    }
    up = *probe;
    digits = digits.substr(0, kShownDigits);
  }

  shown.count = static_cast<int>(digits.size());
  std::copy(digits.begin(), digits.end(), shown.digits.begin());
  if (up) {
    int i = shown.count - 1;
    while (i >= 0 && shown.digits[i] == '9') shown.digits[i--] = '0';
    if (i >= 0) {
      ++shown.digits[i];
    } else {  // 999…9 carried into a further digit
      shown.digits[0] = '1';
      ++shown.power;
    }
  }
  while (shown.count > 1 && shown.digits[shown.count - 1] == '0') --shown.count;
  return shown;
}

// The text of |x| after `sign` (empty or "-").
std::string SignedText(std::string_view sign, double x) {
  const ShownDigits shown = RoundToShown(x);
  const int count = shown.count;
  const int power = shown.power;
  const std::string_view d(shown.digits.data(), count);

  // k: the value is 0.d1d2… × 10^k.
  const int k = power + 1;
  std::string text(sign);
  if (k >= 1 && k <= 15) {
    if (count <= k) {
      text.append(d).append(k - count, '0');
    } else {
      text.append(d.substr(0, k)).append(1, '.').append(d.substr(k));
    }
  } else if (k <= 0 && k >= -3) {
    text.append("0.").append(-k, '0').append(d);
  } else {
    text.append(1, d[0]);
    if (count > 1) text.append(1, '.').append(d.substr(1));
    text.append(1, 'E');
    if (power < 0) text.append(1, '-');
    std::array<char, 8> exponent;
    const auto [end, ec] = std::to_chars(exponent.data(), exponent.data() + exponent.size(),
                                         power < 0 ? -power : power);
    text.append(exponent.data(), end);
  }
  return text;
}

}  // namespace

std::string NumberText(double x) {
  if (!std::isfinite(x)) return {};
  if (x == 0) return "0";
  if (x < 0) return SignedText("-", -x);
  return SignedText("", x);
}

namespace {

struct Unit {
  int index;
  Extended divisor;  // 0: the value is shown as it arrives
};

Unit ChooseUnit(ResultKind kind, double v) {
  switch (kind) {
    case ResultKind::Resistance:
    case ResultKind::Frequency:
      if (v < 1000) return {0, 0};
      if (v >= 1e6) return {2, 1e6L};
      return {1, 1000};
    case ResultKind::Capacitance:  // from picofarads
      if (v < 1000) return {0, 0};
      if (v < 1e6) return {1, 1000};
      if (v < 1e9) return {2, 1e6L};
      return {3, 1e9L};
    case ResultKind::Period:  // seconds, whatever the size
      return {3, 0};
    case ResultKind::Plain:
      break;
  }
  return {-1, 0};
}

int DigitsOf(ResultKind kind) {
  return kind == ResultKind::Frequency || kind == ResultKind::Period ? 4 : 3;
}

}  // namespace

Result<Presentation> Present(ResultKind kind, double value) {
  if (!std::isfinite(value)) return {Outcome::NotFinite, {}};
  if (value < 0) return {Outcome::Negative, {}};

  const Unit unit = ChooseUnit(kind, value);
  const double shown =
      unit.divisor == 0 ? value : static_cast<double>(static_cast<Extended>(value) / unit.divisor);
  const std::optional<double> rounded = RoundDigits(DigitsOf(kind), shown);
  if (!rounded) return {Outcome::Overflow, {}};
  return {Outcome::Ok, {unit.index, NumberText(*rounded)}};
}
