// The short number form of stone labels and the best score.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stone_shooter/game/number_formatter_manager.h"

namespace {

using Quarrix::NumberFormatterManager;

struct Case {
  float in;
  const char* out;
};

TEST(ToKMB, GivesTheShortFormForEveryRange) {
  const Case cases[] = {
      // plain, truncated toward zero
      {0.f, "0"}, {999.f, "999"}, {12.7f, "12"}, {-2.f, "-2"}, {-0.7f, "0"}, {-999.f, "-999"},
      // thousands: one decimal, half away from zero, strict thresholds
      {1000.f, "1K"}, {1500.f, "1.5K"}, {1049.f, "1K"}, {1050.f, "1.1K"}, {-1500.f, "-1.5K"}, {-1050.f, "-1.1K"},
      {999999.f, "1000K"}, {999949.f, "999.9K"},
      // millions: two decimals
      {1000000.f, "1M"}, {1234567.f, "1.23M"}, {1235000.f, "1.24M"}, {-2500000.f, "-2.5M"}, {1e9f, "1000M"},
      // thousand millions: three decimals
      {2.5e9f, "2.5B"}, {1234567890.f, "1.235B"}, {-3e9f, "-3B"},
      {std::numeric_limits<float>::max(), "340282300000000000000000000000B"},
      // seven significant digits first: 1234567.5 is 1234568 before it is scaled
      {1234567.5f, "1.23M"}, {4194304.5f, "4.19M"}, {9999999.f, "10M"},
      // not numbers
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberFormatterManager::ToKMB(c.in), c.out) << "input " << c.in;
}

TEST(ToKMB, RoundsTiesAwayFromZero) {
  // Ties at the kept decimal.
  EXPECT_EQ(NumberFormatterManager::ToKMB(1250.f), "1.3K");
  EXPECT_EQ(NumberFormatterManager::ToKMB(-1250.f), "-1.3K");
  EXPECT_EQ(NumberFormatterManager::ToKMB(1005000.f), "1.01M");
  EXPECT_EQ(NumberFormatterManager::ToKMB(1000500000.f), "1.001B");
  // Ties at the seventh significant digit, rounded before the value is scaled.
  EXPECT_EQ(NumberFormatterManager::ToKMB(8388607.5f), "8.39M");
  EXPECT_EQ(NumberFormatterManager::ToKMB(1004999.5f), "1.01M");
}

}  // namespace
