#pragma once
// Rich-text markup of the game's labels (<color=red>3</color>, <color=#FFD700>, <b>, <i>,
// <size=120%>) as runs of characters to draw. The markup rules are the UI widgets' (ui.h):
// unknown or malformed tags stay in the text as typed, so a stray '<' in a name shows as itself.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace render {

struct TextRun {
  std::u32string text;
  glm::vec4 color{1.0f};
  bool bold = false;
  bool italic = false;
  float sizeScale = 1.0f;
};

// Invalid UTF-8 bytes decode to U+FFFD, one per byte.
std::u32string DecodeUtf8(std::string_view s);
// Colour names (red, blue, ...) and #RGB, #RGBA, #RRGGBB, #RRGGBBAA.
bool ParseColor(std::string_view s, glm::vec4* out);
// Splits marked-up text into runs of one style; without rich text the whole text is one run.
std::vector<TextRun> ParseRichText(std::string_view utf8, glm::vec4 baseColor, bool rich = true);

}  // namespace render
