#pragma once
// Rich-text markup as labels use it: colours by name or hex, bold, italic and relative sizes,
// split into runs of one style for the renderer and stripped for what a player reads.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {

using Color = Vec4;  // r, g, b, a in [0, 1] (read as x, y, z, w)

// A run of text of one style, from rich-text markup.
struct TextRun {
  std::string text;  // UTF-8
  Color color{1.0f};
  bool bold = false;
  bool italic = false;
  float sizeScale = 1.0f;
};

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "yellow", ...).
bool ParseColor(std::string_view s, Color* out);
// Splits marked-up text (<color=red>3</color>, <color=#FFD700>, <b>, <i>, <size=120%>) into
// runs. Tags nest; an unknown or malformed tag stays in the text as typed, so a stray '<' in a
// player's name shows as itself; an unclosed tag styles to the end. Without rich text the whole
// text is one run in the base colour. Runs of no characters are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool rich = true);
// The text without its markup (what a player reads).
std::string StripRichText(std::string_view text);

}  // namespace engine
