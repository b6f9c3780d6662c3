/*
 * Turns marked-up UTF-8 labels into styled runs of code points. ParseRichText leaves the tags to
 * the engine's parser, then decodes each run's bytes with DecodeUtf8 and copies its style;
 * ParseColor only forwards.
 */
#include "render/rich_text.h"

#include "platform/ui.h"

namespace render {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xE2 >> 4 is 14, so three bytes. A stray
    // continuation byte such as 0x80 gives 0.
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
      // Skips one byte, not len, so a good character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

bool ParseColor(std::string_view s, glm::vec4* out) {
  return engine::ParseColor(s, out);
}

std::vector<TextRun> ParseRichText(std::string_view utf8, glm::vec4 baseColor, bool rich) {
  // The markup rules are the UI widgets' own (what a label "says" headless is what is drawn);
  // here the runs only turn into characters.
  std::vector<TextRun> runs;
  for (const engine::TextRun& r : engine::ParseRichText(utf8, baseColor, rich)) {
    TextRun t;
    t.text = DecodeUtf8(r.text);
    t.color = r.color;
    t.bold = r.bold;
    t.italic = r.italic;
    t.sizeScale = r.sizeScale;
    if (!t.text.empty()) runs.push_back(std::move(t));
  }
  return runs;
}

}  // namespace render
