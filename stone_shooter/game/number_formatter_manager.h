#pragma once
// NumberFormatterManager: the short number form of the small labels (a stone's hit points,
// the best score): K, M or B once a value passes a thousand, a million or a thousand million.

#include <string>

namespace Quarrix {

class NumberFormatterManager {
 public:
  // |number| > 1e9: thousand millions with at most three decimals and "B"; > 999999:
  // millions with at most two decimals and "M"; > 999: thousands with at most one decimal
  // and "K"; otherwise the value truncated toward zero. The scaled forms start from the
  // float's decimal form rounded to seven significant digits and round half away from zero
  // at the last kept decimal; a point separates decimals, no trailing zeros, ASCII minus.
  // Values that are not numbers give "NaN"; infinities give "Infinity" and "-Infinity".
  static std::string ToKMB(float number);
};

}  // namespace Quarrix
