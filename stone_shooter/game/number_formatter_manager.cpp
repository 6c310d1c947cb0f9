#include "stone_shooter/game/number_formatter_manager.h"

#include <algorithm>
#include "engine/std_compat.h"
#include <cmath>
#include <string>

namespace Quarrix {

namespace {

// A positive decimal 0.d1d2d3... x 10^point: seven digits without leading zeros. Fixed
// buffers throughout, so formatting allocates nothing beyond its short result.
struct Decimal {
  char digits[7];
  int point = 0;
};

// The float's magnitude rounded, half away from zero, to seven significant digits.
Decimal sevenDigits(float magnitude) {
  // The exact value of a float has at most 112 significant digits in scientific form; a
  // precision of 120 prints it exactly, so the rounding below sees the true tail.
  char buf[160];
  const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(magnitude), std::chars_format::scientific, 120);
  const char* e = std::find(buf, res.ptr, 'e');
  int exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), res.ptr, exponent);
  // buf: d.ddddd...e±x; the mantissa's digits are buf[0] and buf[2..].
  char mantissa[8];
  mantissa[0] = buf[0];
  for (int i = 1; i < 8; ++i) mantissa[i] = buf[i + 1];
  Decimal d;
  d.point = exponent + 1;
  std::copy(mantissa, mantissa + 7, d.digits);
  if (mantissa[7] >= '5') {
    int i = 6;
    for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
    if (i < 0) {
      d.digits[0] = '1';
      ++d.point;
    } else {
      ++d.digits[i];
    }
  }
  return d;
}

// d / 10^shift with at most `decimals` decimals, rounded half away from zero, without
// trailing zeros, then `suffix`; a leading minus when negative.
std::string scaled(const Decimal& d, int shift, int decimals, char suffix, bool negative) {
  constexpr int kDigits = 7;
  const int keep = d.point - shift + decimals;  // digits of d that make up value * 10^decimals
  // value * 10^decimals as a digit string; at most 39 + 3 digits for the largest float.
  char whole[64];
  int n = 0;
  for (int i = 0; i < keep; ++i) whole[n++] = i < kDigits ? d.digits[i] : '0';
  if (n == 0) whole[n++] = '0';
  if (keep >= 0 && keep < kDigits && d.digits[keep] >= '5') {
    int i = n - 1;
    for (; i >= 0 && whole[i] == '9'; --i) whole[i] = '0';
    if (i < 0) {
      std::copy_backward(whole, whole + n, whole + n + 1);
      whole[0] = '1';
      ++n;
    } else {
      ++whole[i];
    }
  }
  while (n <= decimals) {  // at least one digit before the point
    std::copy_backward(whole, whole + n, whole + n + 1);
    whole[0] = '0';
    ++n;
  }
  int fracEnd = n;
  while (fracEnd > n - decimals && whole[fracEnd - 1] == '0') --fracEnd;
  char out[72];
  int m = 0;
  const bool zero = std::all_of(whole, whole + fracEnd, [](char c) { return c == '0'; });
  if (negative && !zero) out[m++] = '-';
  for (int i = 0; i < n - decimals; ++i) out[m++] = whole[i];
  if (fracEnd > n - decimals) {
    out[m++] = '.';
    for (int i = n - decimals; i < fracEnd; ++i) out[m++] = whole[i];
  }
  out[m++] = suffix;
  return std::string(out, static_cast<size_t>(m));
}

}  // namespace

std::string NumberFormatterManager::ToKMB(float number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  const bool negative = number < 0;
  if (number > 1000000000.f || number < -1000000000.f) return scaled(sevenDigits(std::fabs(number)), 9, 3, 'B', negative);
  if (number > 999999.f || number < -999999.f) return scaled(sevenDigits(std::fabs(number)), 6, 2, 'M', negative);
  if (number > 999.f || number < -999.f) return scaled(sevenDigits(std::fabs(number)), 3, 1, 'K', negative);
  // |number| <= 999 here, so the conversion is defined.
  return std::to_string(static_cast<int>(number));
}

}  // namespace Quarrix
