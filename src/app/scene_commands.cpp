// Scenario commands about the scene's objects: whether one is shown, and putting the player at a
// spot (a viewpoint for a picture or a measurement) without walking there.
#include <cmath>

#include "app/scenario.h"

namespace app {

namespace {

using Line = ScenarioRunner::Line;

// expectshown PATH true|false: the path may hold blanks, so the verdict is the line's last word.
void ExpectShown(ScenarioRunner& r, const Line& l) {
  ScenarioRunner::NeedArgs(l, 2, "a path and true or false: expectshown PATH true|false");
  const std::string& word = l.args.back();
  if (word != "true" && word != "false")
    throw ScenarioError(ScenarioRunner::Where(l) + ": expectshown: expected true or false last, found \"" +
                        word + "\"");
  bool want = word == "true";
  std::string path = l.rest.substr(0, l.rest.size() - word.size());
  while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
  engine::Object* o = r.game().Find(path);
  if (!o) {
    r.ExpectFailed(l, path + (want ? " shown" : " hidden"), "no object at " + path);
    return;
  }
  bool shown = o->activeInHierarchy();
  if (shown != want) r.ExpectFailed(l, path + (want ? " shown" : " hidden"), shown ? "shown" : "hidden");
}

void Place(ScenarioRunner& r, const Line& l) {
  ScenarioRunner::ArgCount(l, 2, 2);
  double x = ScenarioRunner::NumberArg(l, 0), z = ScenarioRunner::NumberArg(l, 1);
  if (std::abs(x) > 1e4 || std::abs(z) > 1e4)
    throw ScenarioError(ScenarioRunner::Where(l) + ": place: expected X and Z within 10000 m, found " +
                        l.args[0] + " " + l.args[1]);
  if (!PlacePlayer(*r.game().world, static_cast<float>(x), static_cast<float>(z)))
    r.ExpectFailed(l, "a player to place", "none");
}

}  // namespace

void RegisterSceneCommands(ScenarioRunner& runner) {
  runner.AddCommand("expectshown", "expectshown PATH true|false",
                    "the object at PATH is shown (true) or hidden (false), as a player sees it", ExpectShown);
  runner.AddCommand("place", "place X Z",
                    "put the player at floor point (X, Z) in metres at once, the cameras cut to it (no "
                    "frame runs)",
                    Place);
}

}  // namespace app
