// The scenario runner on any script: a malformed line is refused with its file and line (exit
// 2), an expectation fails (exit 1) or the script runs; it never crashes. The game is a small
// scene, and waits are cut short so every input runs in milliseconds.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/game_context.h"
#include "app/scenario.h"

namespace {

// A player, a labelled button and a tagged trigger, so taps, texts and walks find something.
constexpr const char* kScene = R"({"objects": [
  {"name": "Player", "position": [0, 0, 0]},
  {"name": "Spot", "tag": "Shop", "position": [2, 0, 1]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "OK"}}]}]},
    {"name": "Price", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "500"}}]}]}]})";

// A wait longer than this many frames is run as this many: the parse is what is under test.
constexpr int kMaxFrames = 30;

bool AsksForLongWalk(const std::string& text) {
  for (size_t at = text.find("frames="); at != std::string::npos; at = text.find("frames=", at + 1)) {
    size_t end = at + 7;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end - (at + 7) > 3 || (end > at + 7 && std::stoi(text.substr(at + 7, end - at - 7)) > 120))
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (AsksForLongWalk(text) || std::count(text.begin(), text.end(), '\n') > 64) return -1;
  app::GameOptions o;
  o.sceneText = kScene;
  app::GameContext game(std::move(o));
  std::ostringstream out, err;
  app::ScenarioRunner runner(game, out, err);
  // The same argument checks as the real commands, then a short wait.
  runner.AddCommand("frames", [](app::ScenarioRunner& r, const app::ScenarioRunner::Line& l) {
    app::ScenarioRunner::ArgCount(l, 1, 1);
    int n = app::ScenarioRunner::IntArg(l, 0);
    if (n < 0) throw app::ScenarioError(app::ScenarioRunner::Where(l) + ": negative");
    r.game().RunFrames(std::min(n, kMaxFrames));
  });
  runner.AddCommand("seconds", [](app::ScenarioRunner& r, const app::ScenarioRunner::Line& l) {
    app::ScenarioRunner::ArgCount(l, 1, 1);
    double s = app::ScenarioRunner::NumberArg(l, 0);
    if (!(s >= 0)) throw app::ScenarioError(app::ScenarioRunner::Where(l) + ": negative");
    r.game().RunFrames(static_cast<int>(std::min(s * 60.0, static_cast<double>(kMaxFrames))));
  });
  int code = runner.RunText(text, "fuzz.txt");
  if (code < 0 || code > 2) __builtin_trap();
  return 0;
}
