#pragma once
// The C++20 library parts the code uses that an older standard library may lack: coroutines,
// std::bit_cast, and floating-point std::to_chars; and renameat2, the one Linux call the code
// uses that another C library may lack. Include this in place of <coroutine>, <bit> and
// <charconv>. With a complete library (g++'s, glibc) it only includes those headers; the web
// tool chain's (libc++ 13, musl) gets the missing names, chosen by the libraries' own
// feature-test macros, so the code that uses them is the same on every platform.

#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#include <bit>
#ifndef __cpp_lib_bit_cast
#include <type_traits>
namespace std {
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#include <charconv>
#ifndef __cpp_lib_to_chars
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
namespace std {
namespace std_compat_detail {

inline to_chars_result copyOut(char* first, char* last, const std::string& text) {
  if (text.size() > static_cast<size_t>(last - first)) return {last, errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), errc{}};
}

// printf's text of a value with a precision, as to_chars writes it (no "0x" for hex).
inline std::string printed(double value, chars_format fmt, int precision) {
  const char* spec = fmt == chars_format::scientific ? "%.*e"
                     : fmt == chars_format::fixed    ? "%.*f"
                     : fmt == chars_format::hex      ? "%.*a"
                                                     : "%.*g";
  const int n = std::snprintf(nullptr, 0, spec, precision, value);
  std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, spec, precision, value);
  if (fmt == chars_format::hex) {
    const size_t x = text.find("0x");
    if (x != std::string::npos) text.erase(x, 2);
  }
  return text;
}

// The shortest text that reads back as the same value, fixed or scientific whichever is shorter
// (fixed on a tie), as the plain to_chars overloads write it.
template <class F>
to_chars_result shortest(char* first, char* last, F value, int maxDigits) {
  if (std::isnan(value)) return copyOut(first, last, std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return copyOut(first, last, value < 0 ? "-inf" : "inf");
  if (value == 0) return copyOut(first, last, std::signbit(value) ? "-0" : "0");
  std::string sci;
  for (int digits = 1; digits <= maxDigits; ++digits) {
    sci = printed(static_cast<double>(value), chars_format::scientific, digits - 1);
    const F back = sizeof(F) == sizeof(float) ? static_cast<F>(std::strtof(sci.c_str(), nullptr))
                                              : static_cast<F>(std::strtod(sci.c_str(), nullptr));
    if (back == value) break;
  }
  // sci: [-]d[.ddd]e±XX
  const bool negative = sci[0] == '-';
  const size_t e = sci.find('e');
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  const int exponent = std::atoi(sci.c_str() + e + 1);
  const int count = static_cast<int>(digits.size());
  std::string fixed = negative ? "-" : "";
  if (exponent >= count - 1) {
    // A whole number in fixed form is written exactly (as long as the shortest digits padded with
    // zeros, which could read back as another value's digits).
    fixed = printed(static_cast<double>(value), chars_format::fixed, 0);
  } else if (exponent >= 0) {
    fixed += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
  } else {
    fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  return copyOut(first, last, fixed.size() <= sci.size() ? fixed : sci);
}

}  // namespace std_compat_detail

inline to_chars_result to_chars(char* first, char* last, float value) {
  return std_compat_detail::shortest(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return std_compat_detail::shortest(first, last, value, 17);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
  return std_compat_detail::copyOut(first, last, std_compat_detail::printed(value, fmt, precision));
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt, int precision) {
  return to_chars(first, last, static_cast<double>(value), fmt, precision);
}

}  // namespace std
#endif

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
// The call is not there: it says so, as a kernel without it does, and callers fall back on rename.
inline int renameat2(int, const char*, int, const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}
#endif
