/*
 * Turns label markup into runs of uniformly styled text. The parser scans once from left to right,
 * holding open colours and sizes on two stacks and open bold and italic tags in two counters. A
 * recognised tag changes one of these, which closes the current run and starts the next in the
 * resulting style; anything else is copied as text. Stripping joins the runs of the same parse, so
 * plain and drawn text agree on what counts as a tag.
 */
#include "platform/ui_rich_text.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/chars.h"

namespace engine {

namespace {

// Changes ASCII letters only, byte for byte, so UTF-8 text survives and offsets found in the
// result also fit the original.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Strips any mix of spaces and quotes from both ends; the quotes need not pair up. The result is a
// view into the caller's text.
std::string_view TrimQuotes(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return s;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseColor(std::string_view s, Color* out) {
  s = TrimQuotes(s);
  if (s.empty()) return false;
  if (s.front() == '#') {
    s.remove_prefix(1);
    if (s.size() != 3 && s.size() != 4 && s.size() != 6 && s.size() != 8) return false;
    // Every digit is checked before anything is written, so a failed parse leaves *out untouched.
    for (char c : s)
      if (Hex(c) < 0) return false;
    // Three- and six-digit forms write only r, g and b, so alpha keeps the value set here.
    Color c(1.0f);
    if (s.size() <= 4) {
      // Multiplying by 17 doubles the digit: "8" becomes 8 * 17 = 136, the same as "88".
      for (size_t k = 0; k < s.size(); ++k)
        c[static_cast<int>(k)] = static_cast<float>(Hex(s[k]) * 17) / 255.0f;
    } else {
      for (size_t k = 0; k < s.size() / 2; ++k)
        c[static_cast<int>(k)] = static_cast<float>(Hex(s[2 * k]) * 16 + Hex(s[2 * k + 1])) / 255.0f;
    }
    *out = c;
    return true;
  }
  static const std::pair<const char*, Color> kNames[] = {
      {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},
      {"white", {1, 1, 1, 1}},
      {"black", {0, 0, 0, 1}},
      {"orange", {1, 0.647f, 0, 1}},
      {"purple", {0.5f, 0, 0.5f, 1}},
      {"cyan", {0, 1, 1, 1}},
      {"aqua", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},
      {"fuchsia", {1, 0, 1, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"lime", {0, 1, 0, 1}},
      {"brown", {0.647f, 0.165f, 0.165f, 1}},
      {"maroon", {0.5f, 0, 0, 1}},
      {"navy", {0, 0, 0.5f, 1}},
      {"olive", {0.5f, 0.5f, 0, 1}},
      {"teal", {0, 0.5f, 0.5f, 1}},
      {"silver", {0.75f, 0.75f, 0.75f, 1}},
      {"darkblue", {0, 0, 0.545f, 1}},
      {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
      {"gold", {1, 0.843f, 0, 1}},
  };
  // The table is all lower case, so "Red" and "RED" match too.
  std::string name = Lower(s);
  for (const auto& [n, c] : kNames)
    if (name == n) {
      *out = c;
      return true;
    }
  return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool rich) {
  std::vector<TextRun> runs;
  if (!rich) {
    if (!text.empty()) runs.push_back(TextRun{std::string(text), baseColor});
    return runs;
  }
  std::vector<Color> colors;
  std::vector<float> sizes;
  int bold = 0, italic = 0;
  TextRun cur{std::string(), baseColor};
  // Called after a tag has changed the stacks or counters, while cur still has the old style: it
  // stores the old run first, then rebuilds the style from what is still open.
  auto restyle = [&] {
    if (!cur.text.empty()) runs.push_back(cur);
    cur.text.clear();
    cur.color = colors.empty() ? baseColor : colors.back();
    if (!colors.empty()) cur.color.w *= baseColor.w;  // a fading label fades its coloured runs too
    cur.sizeScale = sizes.empty() ? 1.0f : sizes.back();
    cur.bold = bold > 0;
    cur.italic = italic > 0;
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      size_t nextOpen = text.find('<', i + 1);
      // A tag counts only if its '>' comes before another '<'. In "a < <b>x</b>" the first '<' is
      // therefore plain text and <b> still works.
      if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        std::string lower = Lower(tag);
        bool handled = true;
        Color c;
        if (lower.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), &c)) {
          colors.push_back(c);
        } else if (!lower.empty() && lower[0] == '#' && ParseColor(tag, &c)) {
          colors.push_back(c);
        } else if (lower == "/color") {
          // A closing tag with nothing open is still consumed, so it never shows.
          if (!colors.empty()) colors.pop_back();
        } else if (lower == "b") {
          ++bold;
        } else if (lower == "/b") {
          // Stopping at zero keeps a stray </b> from cancelling a later <b>.
          bold = std::max(0, bold - 1);
        } else if (lower == "i") {
          ++italic;
        } else if (lower == "/i") {
          italic = std::max(0, italic - 1);
        } else if (lower.rfind("size=", 0) == 0) {
          std::string_view v = TrimQuotes(std::string_view(lower).substr(5));
          bool percent = !v.empty() && v.back() == '%';
          if (percent) v.remove_suffix(1);
          float f = 0.0f;
          auto [p, ec] = engine::FromChars(v.data(), v.data() + v.size(), f);
          // The whole value must be a positive number, or the tag stays as text. "120%" gives 1.2
          // and "18" gives 0.5; an inner size replaces the outer one rather than multiplying it.
          if (ec == std::errc() && p == v.data() + v.size() && f > 0.0f)
            sizes.push_back(percent ? f / 100.0f : f / 36.0f);  // absolute sizes against a 36-unit label
          else
            handled = false;
        } else if (lower == "/size") {
          if (!sizes.empty()) sizes.pop_back();
        } else {
          handled = false;
        }
        if (handled) {
          restyle();
          i = close + 1;
          continue;
        }
      }
    }
    // Copying single bytes is fine for UTF-8, since no byte of a multi-byte character equals '<'.
    cur.text.push_back(text[i]);
    ++i;
  }
  if (!cur.text.empty()) runs.push_back(cur);
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const auto& r : ParseRichText(text, Color(1.0f), true)) out += r.text;
  return out;
}

}  // namespace engine
