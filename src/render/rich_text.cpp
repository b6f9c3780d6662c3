#include "render/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace render {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

bool ParseColor(std::string_view s, glm::vec4* out) {
  s = Trim(s);
  if (s.empty()) return false;
  if (s.front() == '#') {
    s.remove_prefix(1);
    std::vector<int> d;
    for (char c : s) {
      int h = HexDigit(c);
      if (h < 0) return false;
      d.push_back(h);
    }
    glm::vec4 c(1.0f);
    if (d.size() == 3 || d.size() == 4) {
      for (size_t k = 0; k < d.size(); ++k) c[static_cast<int>(k)] = static_cast<float>(d[k] * 17) / 255.0f;
    } else if (d.size() == 6 || d.size() == 8) {
      for (size_t k = 0; k < d.size() / 2; ++k)
        c[static_cast<int>(k)] = static_cast<float>(d[2 * k] * 16 + d[2 * k + 1]) / 255.0f;
    } else {
      return false;
    }
    *out = c;
    return true;
  }
  static const std::pair<const char*, glm::vec4> kNames[] = {
      {"black", {0, 0, 0, 1}},          {"blue", {0, 0, 1, 1}},
      {"green", {0, 0.5f, 0, 1}},       {"orange", {1, 0.5f, 0, 1}},
      {"purple", {0.63f, 0.13f, 0.94f, 1}}, {"red", {1, 0, 0, 1}},
      {"white", {1, 1, 1, 1}},          {"yellow", {1, 1, 0, 1}},
      {"cyan", {0, 1, 1, 1}},           {"magenta", {1, 0, 1, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}},  {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"lime", {0, 1, 0, 1}},           {"gold", {1, 0.84f, 0, 1}},
  };
  std::string name = Lower(s);
  for (const auto& [n, c] : kNames)
    if (name == n) {
      *out = c;
      return true;
    }
  return false;
}

std::vector<TextRun> ParseRichText(std::string_view utf8, glm::vec4 baseColor, bool rich) {
  std::vector<TextRun> runs;
  TextRun cur;
  cur.color = baseColor;
  if (!rich) {
    cur.text = DecodeUtf8(utf8);
    runs.push_back(std::move(cur));
    return runs;
  }
  std::vector<glm::vec4> colors;
  std::vector<float> sizes;
  int bold = 0, italic = 0;
  auto flush = [&] {
    if (!cur.text.empty()) runs.push_back(cur);
    cur.text.clear();
  };
  auto restyle = [&] {
    flush();
    cur.color = colors.empty() ? baseColor : colors.back();
    cur.color.w *= baseColor.w;
    cur.sizeScale = sizes.empty() ? 1.0f : sizes.back();
    cur.bold = bold > 0;
    cur.italic = italic > 0;
  };
  size_t i = 0;
  std::string pending;  // plain bytes not yet decoded
  auto takePending = [&] {
    cur.text += DecodeUtf8(pending);
    pending.clear();
  };
  while (i < utf8.size()) {
    if (utf8[i] == '<') {
      size_t close = utf8.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view tag = utf8.substr(i + 1, close - i - 1);
        std::string lower = Lower(tag);
        bool handled = true;
        glm::vec4 c;
        if (lower.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), &c)) {
          takePending();
          colors.push_back(c);
        } else if (lower.rfind("#", 0) == 0 && ParseColor(tag, &c)) {
          takePending();
          colors.push_back(c);
        } else if (lower == "/color") {
          takePending();
          if (!colors.empty()) colors.pop_back();
        } else if (lower == "b") {
          takePending();
          ++bold;
        } else if (lower == "/b") {
          takePending();
          bold = std::max(0, bold - 1);
        } else if (lower == "i") {
          takePending();
          ++italic;
        } else if (lower == "/i") {
          takePending();
          italic = std::max(0, italic - 1);
        } else if (lower.rfind("size=", 0) == 0) {
          std::string_view v = Trim(std::string_view(lower).substr(5));
          bool percent = !v.empty() && v.back() == '%';
          if (percent) v.remove_suffix(1);
          float f = 0;
          auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
          if (ec == std::errc() && p == v.data() + v.size() && f > 0) {
            takePending();
            // Absolute sizes are taken against the game's usual 36-point labels.
            sizes.push_back(percent ? f / 100.0f : f / 36.0f);
          } else {
            handled = false;
          }
        } else if (lower == "/size") {
          takePending();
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
    pending.push_back(utf8[i]);
    ++i;
  }
  takePending();
  flush();
  return runs;
}

}  // namespace render
