/*
 * Turns a font's bytes into distance-field glyphs on demand and lays rich text out as placed
 * quads. LayoutText parses text into runs, BreakLines cuts them into lines, and both measure
 * through Measurer, which asks Font::Get for glyphs and so fills the atlas as a side effect. Until
 * a Load succeeds, layouts come back empty. Metrics stay at the base pixel size and are scaled
 * only during layout.
 */
#include "render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace render {

// The first path that parses wins, and the glyph cache, packing position and atlas start afresh
// with it. Empty paths are skipped unmentioned, which is how the error can say nothing was tried.
bool Font::Load(const std::vector<std::string>& paths, std::string* error) {
  std::string tried;
  for (const auto& p : paths) {
    if (p.empty()) continue;
    std::ifstream in(p, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Index 0 takes the first font of a collection; -1 covers an empty read as well as bytes that
    // are no font.
    int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset >= 0 && stbtt_InitFont(&info_, bytes.data(), offset)) {
      data_ = std::move(bytes);
      // stbtt keeps a pointer into the bytes; re-init on the moved buffer.
      stbtt_InitFont(&info_, data_.data(), offset);
      path_ = p;
      scale_ = stbtt_ScaleForPixelHeight(&info_, kBaseSize);
      int a, d, g;
      stbtt_GetFontVMetrics(&info_, &a, &d, &g);
      ascent_ = static_cast<float>(a) * scale_;
      descent_ = static_cast<float>(-d) * scale_;
      lineGap_ = static_cast<float>(g) * scale_;
      atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
      glyphs_.clear();
      shelfX_ = shelfY_ = 1;
      shelfH_ = 0;
      dirtyY0_ = 0;
      dirtyY1_ = kAtlasSize;
      ++generation_;
      return true;
    }
    tried += (tried.empty() ? "" : ", ") + p + (bytes.empty() ? " (unreadable)" : " (not a font)");
  }
  if (error) *error = "no usable font: tried " + (tried.empty() ? std::string("nothing") : tried);
  return false;
}

// Absent glyphs are cached too, so each code point is rasterised once per Load. The reference
// outlives later insertions, since unordered_map keeps its elements in place, but not the next
// Load, which clears the map.
const Glyph& Font::Get(char32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  return glyphs_.emplace(cp, Rasterise(cp)).first->second;
}

// Packs glyphs left to right on shelves, each as tall as its tallest glyph, with a texel between
// neighbours so sampling at an edge does not pick up the next glyph.
Glyph Font::Rasterise(char32_t cp) {
  Glyph g;
  if (data_.empty()) return g;
  int index = stbtt_FindGlyphIndex(&info_, static_cast<int>(cp));
  if (index == 0 && cp != 0) return g;
  int adv, lsb;
  stbtt_GetGlyphHMetrics(&info_, index, &adv, &lsb);
  g.advance = static_cast<float>(adv) * scale_;
  g.present = true;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  // The outline sits at 128 and the value changes by 128 / 6, about 21.3, per base pixel, reaching
  // 0 six pixels outside. The returned size and offsets already include that padding.
  unsigned char* sdf =
      stbtt_GetGlyphSDF(&info_, scale_, index, kPadding, 128, 128.0f / kPadding, &w, &h, &xoff, &yoff);
  if (!sdf) return g;  // blank glyph (space): advance only
  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfX_ = 1;
    shelfY_ += shelfH_ + 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > kAtlasSize) {
    stbtt_FreeSDF(sdf, nullptr);
    g.present = false;  // atlas full: the glyph is skipped rather than drawn wrong
    return g;
  }
  for (int y = 0; y < h; ++y)
    std::copy_n(sdf + y * w, w, atlas_.begin() + (shelfY_ + y) * kAtlasSize + shelfX_);
  stbtt_FreeSDF(sdf, nullptr);
  const float inv = 1.0f / kAtlasSize;
  g.offset = {static_cast<float>(xoff), static_cast<float>(yoff)};
  g.size = {static_cast<float>(w), static_cast<float>(h)};
  g.uv0 = {static_cast<float>(shelfX_) * inv, static_cast<float>(shelfY_) * inv};
  g.uv1 = {static_cast<float>(shelfX_ + w) * inv, static_cast<float>(shelfY_ + h) * inv};
  // An empty range must be replaced, not merged: its zeros would pull the start up to row 0.
  if (dirtyY1_ <= dirtyY0_) {
    dirtyY0_ = shelfY_;
    dirtyY1_ = shelfY_ + h;
  } else {
    dirtyY0_ = std::min(dirtyY0_, shelfY_);
    dirtyY1_ = std::max(dirtyY1_, shelfY_ + h);
  }
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return g;
}

float Font::Kerning(char32_t a, char32_t b) const {
  if (data_.empty()) return 0;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_, static_cast<int>(a), static_cast<int>(b))) *
         scale_;
}

namespace {

// Points into the caller's runs, which must outlive the lines.
struct Item {
  char32_t cp;
  const TextRun* run;
};

struct Line {
  std::vector<Item> items;
  float width = 0;
  float height = 0;  // tallest run's line height in screen px
};

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t';
}

// Converts base pixels to screen pixels: at size 36 a run of scale 1 gets 36 / 48 = 0.75. A tab is
// four spaces wide, a missing glyph takes the width of '?', and prev 0 means no kerning at a
// line's start.
struct Measurer {
  Font& font;
  float size;
  float Scale(const TextRun* r) const { return size * r->sizeScale / Font::kBaseSize; }
  float Advance(char32_t prev, const Item& it) {
    float s = Scale(it.run);
    const Glyph& g = font.Get(it.cp == '\t' ? U' ' : it.cp);
    float adv = g.present ? g.advance : font.Get(U'?').advance;
    if (it.cp == '\t') adv *= 4;
    return (adv + (prev ? font.Kerning(prev, it.cp) : 0.0f)) * s;
  }
};

// Appends one character at a time to the last line and breaks when it would overflow. There is
// always at least one line, even for empty text.
std::vector<Line> BreakLines(Font& font, const std::vector<TextRun>& runs, float size, float maxWidth,
                             bool wrap) {
  Measurer m{font, size};
  std::vector<Line> lines(1);
  auto lineHeightOf = [&](const TextRun* r) { return font.lineHeight() * m.Scale(r); };
  float defaultHeight = font.lineHeight() * size / Font::kBaseSize;
  for (const auto& run : runs)
    for (char32_t cp : run.text) {
      Line* line = &lines.back();
      if (cp == '\n') {
        if (line->height == 0) line->height = defaultHeight;
        lines.emplace_back();
        continue;
      }
      if (cp == '\r') continue;
      Item it{cp, &run};
      float adv = m.Advance(line->items.empty() ? 0 : line->items.back().cp, it);
      // Spaces never trigger a break, so they may hang past the edge. An empty line takes any
      // character, however wide, which guarantees progress in a very narrow box.
      if (wrap && maxWidth > 0 && !line->items.empty() && line->width + adv > maxWidth && !IsSpace(cp)) {
        // Move the current word (after the last space) down; if the line is one word, split it.
        size_t cut = line->items.size();
        while (cut > 0 && !IsSpace(line->items[cut - 1].cp)) --cut;
        Line next;
        // With "one two" overflowing at the 'o', cut is 4: "tw" moves down and the space is
        // dropped. With no space, cut is 0 and just the new character starts the next line.
        if (cut > 0) {
          next.items.assign(line->items.begin() + static_cast<long>(cut), line->items.end());
          line->items.resize(cut);
          while (!line->items.empty() && IsSpace(line->items.back().cp)) line->items.pop_back();
        }
        lines.push_back(std::move(next));
        // The push may have reallocated the vector, so the old pointer is no longer usable.
        line = &lines.back();
        // Widths are recomputed below.
        adv = m.Advance(line->items.empty() ? 0 : line->items.back().cp, it);
      }
      line->items.push_back(it);
      line->width = 0;
      char32_t prev = 0;
      line->height = 0;
      for (const auto& i : line->items) {
        line->width += m.Advance(prev, i);
        prev = i.cp;
        line->height = std::max(line->height, lineHeightOf(i.run));
      }
    }
  for (auto& l : lines)
    if (l.height == 0) l.height = defaultHeight;
  return lines;
}

}  // namespace

TextLayout LayoutText(Font& font, std::string_view text, glm::vec4 box, const TextStyle& style) {
  TextLayout out;
  if (!font.loaded()) return out;
  auto runs = ParseRichText(text, style.color, style.rich);
  float size = std::max(1.0f, style.size);
  std::vector<Line> lines;
  // Spacing applies between lines, not after the last: two 40 px lines at spacing 1.5 take 60 + 40
  // = 100.
  auto blockHeight = [&](const std::vector<Line>& ls) {
    float h = 0;
    for (size_t i = 0; i < ls.size(); ++i) h += ls[i].height * (i + 1 < ls.size() ? style.lineSpacing : 1.0f);
    return h;
  };
  auto blockWidth = [](const std::vector<Line>& ls) {
    float w = 0;
    for (const auto& l : ls) w = std::max(w, l.width);
    return w;
  };
  // Each try breaks the lines anew, as a smaller size fits more words per line: 36, 33.1, 30.5 and
  // so on. It stops at minSize even if the text still overflows.
  for (;;) {
    lines = BreakLines(font, runs, size, box.z, style.wrap);
    bool fits = blockHeight(lines) <= box.w + 0.5f && blockWidth(lines) <= box.z + 0.5f;
    if (!style.autoSize || fits || size <= style.minSize) break;
    size = std::max(style.minSize, size * 0.92f);
  }
  out.size = size;
  out.lines = static_cast<int>(lines.size());
  out.extent = {blockWidth(lines), blockHeight(lines)};
  float y = box.y;
  // Text taller than the box gives a negative shift, so it sticks out equally above and below.
  if (style.valign == VAlign::Middle) y += (box.w - out.extent.y) * 0.5f;
  if (style.valign == VAlign::Bottom) y += box.w - out.extent.y;
  Measurer m{font, size};
  for (const auto& line : lines) {
    float x = box.x;
    if (style.halign == HAlign::Center) x += (box.z - line.width) * 0.5f;
    if (style.halign == HAlign::Right) x += box.z - line.width;
    // Baseline: runs of one line share it, placed by the line's tallest ascent.
    float ascent = 0;
    for (const auto& it : line.items) ascent = std::max(ascent, font.ascent() * m.Scale(it.run));
    if (line.items.empty()) ascent = font.ascent() * size / Font::kBaseSize;
    float baseline = y + ascent;
    char32_t prev = 0;
    for (const auto& it : line.items) {
      float adv = m.Advance(prev, it);
      float s = m.Scale(it.run);
      // The advance already contains the kerning, while x is still the pen before it, so the quad
      // needs the kerning added separately.
      float kern = prev ? font.Kerning(prev, it.cp) * s : 0.0f;
      const Glyph* g = &font.Get(it.cp);
      if (!g->present && !IsSpace(it.cp)) g = &font.Get(U'?');
      if (g->present && g->size.x > 0) {
        PlacedGlyph pg;
        pg.p0 = {x + kern + g->offset.x * s, baseline + g->offset.y * s};
        pg.p1 = pg.p0 + g->size * s;
        pg.uv0 = g->uv0;
        pg.uv1 = g->uv1;
        pg.color = it.run->color;
        // Bold lowers the edge from about 0.50 to 0.40, which moves the outline 1.2 base pixels
        // outward, well within the field's reach of 6.
        pg.threshold = Font::EdgeValue() - (it.run->bold || style.bold ? 1.2f * Font::ValuePerPixel() : 0.0f);
        pg.slant = it.run->italic ? 0.2f * (pg.p1.y - pg.p0.y) : 0.0f;
        pg.pxPerBase = s;
        out.glyphs.push_back(pg);
      }
      x += adv;
      prev = it.cp;
    }
    y += line.height * style.lineSpacing;
  }
  return out;
}

}  // namespace render
