#pragma once
// "{0}" formatting: integers plain; 32-bit floats with at most 7 significant digits and no
// trailing zeros (2.5f - 3.0f shows "-0.5", 3.0f shows "3").
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

std::string ToText(int v);
std::string ToText(long long v);
std::string ToText(float v);
std::string ToText(double v) = delete;  // the game formats 32-bit floats; convert explicitly
inline std::string ToText(std::string_view s) {
  return std::string(s);
}
inline std::string ToText(const char* s) {
  return s;
}
inline std::string ToText(const std::string& s) {
  return s;
}

// Replaces {0}, {1}, ... with the arguments' text.
// Text for a single log or error line: control bytes are shown as \xNN.
std::string PrintableText(std::string_view s);

std::string FormatArgs(std::string_view pattern, const std::string* args, size_t count);
template <class... A>
std::string Format(std::string_view pattern, const A&... a) {
  std::string texts[] = {ToText(a)..., std::string()};
  return FormatArgs(pattern, texts, sizeof...(A));
}

}  // namespace engine
