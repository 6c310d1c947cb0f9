/*
 * Formats floats in a local buffer and returns a string of the characters written.
 */
#include "penguin_defense/shared/campaign_text.h"

#include "engine/std_compat.h"
#include <cstdio>

// to_chars adds no terminating zero, so the end pointer sets the length.
std::string shortestFloat(float value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string generalFloat(float value) {
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}
