#pragma once
// A TrueType font rasterised on demand into a signed-distance atlas (one byte per texel), so
// one atlas draws every label size crisply. CPU only; the UI drawer uploads the atlas.
#include <stb_truetype.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/rich_text.h"

namespace render {

struct Glyph {
  bool present = false;  // false: the font has no such glyph (or the atlas is full)
  glm::vec2 offset{0};   // top-left of the quad relative to the pen on the baseline, y down, base px
  glm::vec2 size{0};     // quad size in base px
  glm::vec2 uv0{0}, uv1{0};
  float advance = 0;  // base px
};

class Font {
 public:
  static constexpr float kBaseSize = 48.0f;  // pixel height the atlas is rasterised at
  static constexpr int kPadding = 6;         // distance field reach in base px
  static constexpr int kAtlasSize = 1024;

  // Tries each path in turn; false with a message naming every path when none loads.
  bool Load(const std::vector<std::string>& paths, std::string* error);
  bool loaded() const { return !data_.empty(); }
  const std::string& path() const { return path_; }

  const Glyph& Get(char32_t cp);
  float Kerning(char32_t a, char32_t b) const;
  float ascent() const { return ascent_; }    // base px above the baseline
  float descent() const { return descent_; }  // base px below (positive)
  float lineHeight() const { return ascent_ + descent_ + lineGap_; }
  // SDF value of the glyph outline (0..1) and how much one base pixel moves it.
  static float EdgeValue() { return 128.0f / 255.0f; }
  static float ValuePerPixel() { return (128.0f / kPadding) / 255.0f; }

  const std::vector<uint8_t>& atlas() const { return atlas_; }
  // Rows touched since the last upload (inclusive-exclusive); empty when clean.
  bool dirty() const { return dirtyY1_ > dirtyY0_; }
  int dirtyY0() const { return dirtyY0_; }
  int dirtyY1() const { return dirtyY1_; }
  void MarkClean() { dirtyY0_ = dirtyY1_ = 0; }
  // Bumped when the atlas is rebuilt from scratch.
  int generation() const { return generation_; }

 private:
  Glyph Rasterise(char32_t cp);

  std::vector<unsigned char> data_;
  std::string path_;
  stbtt_fontinfo info_{};
  float scale_ = 1;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::vector<uint8_t> atlas_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  int dirtyY0_ = 0, dirtyY1_ = 0;
  int generation_ = 0;
};

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct TextStyle {
  float size = 36.0f;  // pixel height of a line's em
  glm::vec4 color{1.0f};
  HAlign halign = HAlign::Center;
  VAlign valign = VAlign::Middle;
  bool wrap = true;
  bool rich = true;
  bool bold = false;      // the whole label bold (rich text can also bold parts)
  bool autoSize = false;  // shrink (down to minSize) until the text fits the box
  float minSize = 10.0f;
  float lineSpacing = 1.0f;
  float outline = 0.0f;  // outline width in screen px; 0 for none
  glm::vec4 outlineColor{0, 0, 0, 1};
};

struct PlacedGlyph {
  glm::vec2 p0, p1;  // screen px, y down
  glm::vec2 uv0, uv1;
  glm::vec4 color;
  float threshold;  // SDF value of the edge (lower is bolder)
  float slant;      // italic shear in px at the top
  float pxPerBase;  // screen px per base px, for antialiasing
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  glm::vec2 extent{0};  // width and height of the laid-out block
  int lines = 0;
  float size = 0;  // the size used (after auto-size)
};

// Lays text out in the box (x, y, w, h; y down). Lines break at '\n' and, with wrap, between
// words (a word longer than the line breaks between letters).
TextLayout LayoutText(Font& font, std::string_view text, glm::vec4 box, const TextStyle& style);

}  // namespace render
