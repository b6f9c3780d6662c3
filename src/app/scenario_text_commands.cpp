// Scenario commands for the keyboard: typed text into the focused text field, single key presses
// (Escape, Enter, Backspace...), and the screenshot the window host provides.
#include <utility>

#include "app/scenario.h"
#include "platform/input.h"
#include "platform/world.h"

namespace app {

namespace {

using Line = ScenarioRunner::Line;
using engine::Key;

// KeyByName searches this table, and PressKey's error message lists its names in this order, so an
// added entry shows up in both. Letters and digits are worked out in KeyByName instead. Of the
// function keys only F1 and F11 can be named.
const std::pair<const char*, Key> kKeys[] = {
    {"Escape", Key::Escape}, {"Enter", Key::Enter}, {"Backspace", Key::Backspace},
    {"Delete", Key::Delete}, {"Tab", Key::Tab},     {"Space", Key::Space},
    {"Up", Key::Up},         {"Down", Key::Down},   {"Left", Key::Left},
    {"Right", Key::Right},   {"Home", Key::Home},   {"End", Key::End},
    {"F1", Key::F1},         {"F11", Key::F11},
};

// The match is exact and case-sensitive, so "escape" and "a" are refused. When false is returned,
// *out keeps the value the caller gave it.
bool KeyByName(const std::string& name, Key* out) {
  for (const auto& [n, k] : kKeys)
    if (name == n) return *out = k, true;
  // Relies on Key::A to Key::Z being consecutive: "C" gives Key::A + 2.
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
    return *out = static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A')), true;
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return *out = static_cast<Key>(static_cast<int>(Key::Num0) + (name[0] - '0')), true;
  return false;
}

// The step sits between KeyDown and KeyUp so that one whole frame runs with the key held. The
// release comes after that frame and is left for the next one to see.
void PressKey(ScenarioRunner& r, const Line& l) {
  ScenarioRunner::ArgCount(l, 1, 1);
  Key k = Key::Unknown;
  if (!KeyByName(l.args[0], &k)) {
    std::string known;
    for (const auto& [n, key] : kKeys) known += std::string(known.empty() ? "" : ", ") + n;
    throw ScenarioError(ScenarioRunner::Where(l) + ": key: unknown key \"" + l.args[0] + "\" (" + known +
                        ", A to Z, 0 to 9)");
  }
  engine::World& w = *r.game().world;
  engine::Input& in = engine::Input::Of(w);
  in.KeyDown(k);
  w.Step();
  in.KeyUp(k);
}

// Takes the text from l.rest, not l.args, because splitting into words would lose the blanks
// between them. An empty rest is refused as a malformed line.
void TypeText(ScenarioRunner& r, const Line& l) {
  if (l.rest.empty()) throw ScenarioError(ScenarioRunner::Where(l) + ": type needs the TEXT to type");
  engine::World& w = *r.game().world;
  engine::Input::Of(w).TypeText(l.rest);
  w.Step();
}

}  // namespace

void RegisterTextCommands(ScenarioRunner& runner) {
  runner.AddCommand("type", "type TEXT",
                    "type TEXT (the rest of the line) into the text field that has the focus (tap it "
                    "first), then run one frame",
                    TypeText);
  runner.AddCommand("key", "key NAME",
                    "press and release a key (Escape, Enter, Backspace, Delete, Tab, Space, arrows, Home, "
                    "End, F1, F11, A-Z, 0-9): down for one frame, up at the next",
                    PressKey);
  // The window host replaces this with the real one.
  runner.AddCommand(
      "screenshot", "screenshot PATH",
      "write the picture as it stands as a PNG (window only: casino --window WxH --scenario "
      "FILE)",
      [](ScenarioRunner&, const Line& l) {
        // Throwing ScenarioError stops the run with exit 2, where ExpectFailed would let it go on
        // without the picture.
        throw ScenarioError(ScenarioRunner::Where(l) +
                            ": screenshot needs the window (casino --window WxH --scenario FILE)");
      });
}

}  // namespace app
