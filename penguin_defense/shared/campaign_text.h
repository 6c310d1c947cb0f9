#pragma once
// How the campaign writes numbers into its labels: floats in their shortest decimal form (a
// kill count of 7 shows "7", not "7.0"), or in the general format with at most 7 significant
// digits where a label shows a computed fraction such as the loading percentage.

#include <string>

// The shortest decimal text that reads back as the same 32-bit float ("7", "0.1", "1e-09").
std::string shortestFloat(float value);

// General format, at most 7 significant digits, no trailing zeros ("50", "33.33333", "1e-05").
std::string generalFloat(float value);
