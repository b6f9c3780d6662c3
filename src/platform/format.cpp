/*
 * Turns numbers into display text, fills numbered placeholders and escapes control bytes. The
 * Format template in the header converts each argument with ToText, then hands the resulting
 * strings to FormatArgs, which does no number formatting itself.
 */
#include "platform/format.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string ToText(int v) {
  return std::to_string(v);
}
std::string ToText(long long v) {
  return std::to_string(v);
}

std::string ToText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Seven significant digits, switching to an exponent for large or tiny values: 12345678.0f gives
  // "1.234568E+07", split below into "1.234568" and "E+07".
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v));
  std::string s = buf;
  // %G keeps trailing zeros of the fraction in neither form when we strip them ourselves.
  auto e = s.find('E');
  std::string mant = e == std::string::npos ? s : s.substr(0, e);
  std::string expo = e == std::string::npos ? "" : s.substr(e);
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  // Negative zero prints as "-0"; the sign is dropped.
  if (mant == "-0") mant = "0";
  if (!expo.empty()) {
    // E+07 -> E+07 as the runtime shows it; keep two exponent digits.
    return mant + expo;
  }
  return mant;
}

// Makes one pass, so braces inside an argument's text are not expanded again. A placeholder that
// is empty, not numeric or beyond `count` stays as written: with two arguments, "{2}" comes out
// unchanged.
std::string FormatArgs(std::string_view pattern, const std::string* args, size_t count) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      size_t close = pattern.find('}', i);
      if (close != std::string_view::npos && close > i + 1) {
        bool digits = true;
        size_t idx = 0;
        for (size_t k = i + 1; k < close; ++k) {
          if (pattern[k] < '0' || pattern[k] > '9') {
            digits = false;
            break;
          }
          idx = idx * 10 + static_cast<size_t>(pattern[k] - '0');
        }
        if (digits && idx < count) {
          out += args[idx];
          i = close;
          continue;
        }
      }
    }
    out += pattern[i];
  }
  return out;
}

std::string PrintableText(std::string_view s) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    // Bytes from 0x80 up pass through, which keeps UTF-8 intact; a newline becomes "\x0a".
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace engine
