#pragma once
// std::from_chars for every number type. The web toolchain's libc++ has no floating-point
// overloads (they are deleted there), so those go through strtod with from_chars' rules kept:
// no leading blanks or '+', the parsed prefix reported, a value out of range refused.
#include <charconv>
#include <type_traits>
#if defined(__EMSCRIPTEN__)
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#endif

namespace engine {

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(__EMSCRIPTEN__)
  if constexpr (std::is_floating_point_v<T>) {
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n' ||
        (last - first > 1 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) ||
        (last - first > 2 && first[0] == '-' && first[1] == '0' && (first[2] == 'x' || first[2] == 'X')))
      return {first, std::errc::invalid_argument};
    std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE && std::isinf(v)) return {ptr, std::errc::result_out_of_range};
    value = static_cast<T>(v);
    return {ptr, std::errc()};
  } else {
    return std::from_chars(first, last, value);
  }
#else
  return std::from_chars(first, last, value);
#endif
}

}  // namespace engine
