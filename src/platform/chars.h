#pragma once
// std::from_chars for every number type. The web toolchain's libc++ has no floating-point
// overloads (they are deleted there), so those go through strtod with from_chars' rules kept:
// no leading blanks or '+', no hexadecimal, the parsed prefix reported, a value out of range refused.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace engine {

// The floating-point parse the web build uses (here for every build, so it is tested natively).
template <class T>
std::from_chars_result FromCharsViaStrtod(const char* first, const char* last, T& value) {
  static_assert(std::is_floating_point_v<T>);
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || *p == '+' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' ||
      *p == '\v')
    return {first, std::errc::invalid_argument};
  // No hexadecimal: "0x10" reads as the 0 before the x, as from_chars reads it.
  const bool hex = last - p > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
  std::string text(first, hex ? p + 1 : last);
  char* end = nullptr;
  errno = 0;
  T v = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), &end))
                                 : static_cast<T>(std::strtod(text.c_str(), &end));
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
  value = v;
  return {ptr, std::errc()};
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(__EMSCRIPTEN__)
  if constexpr (std::is_floating_point_v<T>)
    return FromCharsViaStrtod(first, last, value);
  else
    return std::from_chars(first, last, value);
#else
  return std::from_chars(first, last, value);
#endif
}

// The shortest fixed-notation decimal that reads back as `value` (what std::to_chars gives with
// chars_format::fixed and no precision), through printf: the web toolchain's libc++ has no
// floating-point to_chars either. Here for every build, so it is tested natively.
inline std::to_chars_result ToCharsFixedViaPrintf(char* first, char* last, float value) {
  if (!std::isfinite(value)) return {last, std::errc::value_too_large};
  for (int precision = 0; precision <= 60; ++precision) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, "%.*f", precision, static_cast<double>(value));
    if (n <= 0 || n >= static_cast<int>(sizeof buf)) return {last, std::errc::value_too_large};
    if (std::strtof(buf, nullptr) != value) continue;
    if (n > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buf[i];
    return {first + n, std::errc()};
  }
  return {last, std::errc::value_too_large};
}

inline std::to_chars_result ToCharsFixed(char* first, char* last, float value) {
#if defined(__EMSCRIPTEN__)
  return ToCharsFixedViaPrintf(first, last, value);
#else
  return std::to_chars(first, last, value, std::chars_format::fixed);
#endif
}

}  // namespace engine
