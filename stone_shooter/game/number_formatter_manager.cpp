#include "stone_shooter/game/number_formatter_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Quarrix {

namespace {

// A positive decimal 0.d1d2d3... x 10^point, digits without leading zeros.
struct Decimal {
  std::string digits;
  int point = 0;
};

// The float's magnitude rounded, half away from zero, to seven significant digits.
Decimal sevenDigits(float magnitude) {
  // The exact value of a float has at most 112 significant digits in scientific form; a
  // precision of 120 prints it exactly, so the rounding below sees the true tail.
  char buf[160];
  const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(magnitude), std::chars_format::scientific, 120);
  const std::string text(buf, res.ptr);
  const size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  const int exponent = std::atoi(text.c_str() + e + 1);
  mantissa.erase(1, 1);  // the point after the first digit
  Decimal d;
  d.point = exponent + 1;
  d.digits = mantissa.substr(0, 7);
  if (mantissa.size() > 7 && mantissa[7] >= '5') {
    int i = 6;
    for (; i >= 0 && d.digits[static_cast<size_t>(i)] == '9'; --i) d.digits[static_cast<size_t>(i)] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      d.digits.pop_back();
      ++d.point;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  return d;
}

// d / 10^shift with at most `decimals` decimals, rounded half away from zero, in plain text
// without trailing zeros.
std::string scaled(const Decimal& d, int shift, int decimals) {
  const int keep = d.point - shift + decimals;  // digits of d that make up value * 10^decimals
  std::string whole;
  if (keep > 0) {
    whole = d.digits.substr(0, static_cast<size_t>(std::min<int>(keep, static_cast<int>(d.digits.size()))));
    whole.append(static_cast<size_t>(std::max<int>(0, keep - static_cast<int>(d.digits.size()))), '0');
  }
  const bool roundUp = keep >= 0 && keep < static_cast<int>(d.digits.size()) && d.digits[static_cast<size_t>(keep)] >= '5';
  if (whole.empty()) whole = "0";
  if (roundUp) {
    int i = static_cast<int>(whole.size()) - 1;
    for (; i >= 0 && whole[static_cast<size_t>(i)] == '9'; --i) whole[static_cast<size_t>(i)] = '0';
    if (i < 0)
      whole.insert(whole.begin(), '1');
    else
      ++whole[static_cast<size_t>(i)];
  }
  if (static_cast<int>(whole.size()) <= decimals) whole.insert(0, static_cast<size_t>(decimals + 1) - whole.size(), '0');
  std::string intPart = whole.substr(0, whole.size() - static_cast<size_t>(decimals));
  std::string frac = whole.substr(whole.size() - static_cast<size_t>(decimals));
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return frac.empty() ? intPart : intPart + "." + frac;
}

std::string withSign(bool negative, std::string text) {
  if (negative && text != "0") text.insert(text.begin(), '-');
  return text;
}

}  // namespace

std::string NumberFormatterManager::ToKMB(float number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  const bool negative = number < 0;
  if (number > 1000000000.f || number < -1000000000.f) return withSign(negative, scaled(sevenDigits(std::fabs(number)), 9, 3) + "B");
  if (number > 999999.f || number < -999999.f) return withSign(negative, scaled(sevenDigits(std::fabs(number)), 6, 2) + "M");
  if (number > 999.f || number < -999.f) return withSign(negative, scaled(sevenDigits(std::fabs(number)), 3, 1) + "K");
  // |number| <= 999 here, so the conversion is defined.
  return std::to_string(static_cast<int>(number));
}

}  // namespace Quarrix
