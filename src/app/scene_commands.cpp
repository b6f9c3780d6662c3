// Scenario commands about the scene's objects: whether one is shown, how many objects lie below
// one, where one stands (in ranges, or how far from a spot marked earlier), and putting the player
// at a spot (a viewpoint for a picture or a measurement) without walking there.
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/player_hands.h"
#include "app/scenario.h"
#include "platform/format.h"

namespace app {

namespace {

using Line = ScenarioRunner::Line;

// The path before the line's last word (a path may hold blanks and end in a number).
std::string PathBeforeLast(const Line& l) {
  // The cut is by length and relies on the line's rest ending in its last word: "Hall/Slot 3 true"
  // loses four characters, then the blank, and leaves "Hall/Slot 3". Callers check the word count
  // first, since args.back() needs a word.
  std::string path = l.rest.substr(0, l.rest.size() - l.args.back().size());
  while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
  return path;
}

// expectshown PATH true|false: the path may hold blanks, so the verdict is the line's last word.
void ExpectShown(ScenarioRunner& r, const Line& l) {
  ScenarioRunner::NeedArgs(l, 2, "a path and true or false: expectshown PATH true|false");
  const std::string& word = l.args.back();
  if (word != "true" && word != "false")
    throw ScenarioError(ScenarioRunner::Where(l) + ": expectshown: expected true or false last, found \"" +
                        word + "\"");
  bool want = word == "true";
  const std::string path = PathBeforeLast(l);
  engine::Object* o = r.game().Find(path);
  // A missing object fails for both verdicts, so a mistyped path cannot pass as hidden.
  if (!o) {
    r.ExpectFailed(l, path + (want ? " shown" : " hidden"), "no object at " + path);
    return;
  }
  bool shown = o->activeInHierarchy();
  if (shown != want) r.ExpectFailed(l, path + (want ? " shown" : " hidden"), shown ? "shown" : "hidden");
}

// Keyword words (KEY=VALUE) at the end of the line, taken off; the rest is the path.
std::map<std::string, std::string> TrailingKeywords(const Line& l, std::initializer_list<const char*> keys,
                                                    std::string* path) {
  // Reads backwards from the end: "Hall/Door 2 x=1..2 z=3..4" gives up z, then x, and stops at
  // "2", which leaves the path "Hall/Door 2".
  std::map<std::string, std::string> found;
  std::vector<std::string> words = l.args;
  // The first word stays in the path even when it looks like a keyword.
  while (words.size() > 1) {
    const std::string& w = words.back();
    size_t eq = w.find('=');
    bool known = false;
    // The whole text before the = must equal a key, so "max=3" does not count as "x".
    for (const char* k : keys) known = known || (eq != std::string::npos && w.compare(0, eq, k) == 0);
    // A key met twice also ends the scan: of "P x=1..2 x=3..4" the last range is taken and
    // "x=1..2" stays in the path.
    if (!known || found.count(w.substr(0, eq))) break;
    found[w.substr(0, eq)] = w.substr(eq + 1);
    // w refers to this word, so it may go only after its last use.
    words.pop_back();
  }
  path->clear();
  for (size_t i = 0; i < words.size(); ++i) *path += (i ? " " : "") + words[i];
  return found;
}

// Reports a missing object as a failed expectation, then returns null: callers must stop there and
// need not report it again.
engine::Object* Existing(ScenarioRunner& r, const Line& l, const std::string& path) {
  engine::Object* o = r.game().Find(path);
  if (!o) r.ExpectFailed(l, "an object at " + path, "none");
  return o;
}

std::string FloorPoint(engine::Vec3 p) {
  return "(" + engine::ToText(p.x) + ", " + engine::ToText(p.z) + ")";
}

// expectcount PATH N: N objects below PATH, at every depth, shown or not.
void ExpectCount(ScenarioRunner& r, const Line& l) {
  ScenarioRunner::NeedArgs(l, 2, "a path and a count: expectcount PATH N");
  int want = 0;
  // A malformed count is a mistake in the script and throws; a wrong number of objects is a failed
  // expectation, reported at the end.
  if (!ScenarioRunner::ParseWhole(l.args.back(), &want) || want < 0)
    throw ScenarioError(ScenarioRunner::Where(l) +
                        ": expectcount: expected a count of 0 or more last, found \"" + l.args.back() + "\"");
  const std::string path = PathBeforeLast(l);
  engine::Object* o = Existing(r, l, path);
  if (!o) return;
  int n = 0;
  // A std::function, because the lambda calls itself by name. The starting object is not counted:
  // with two children, one of which has three of its own, n ends at 5.
  std::function<void(const engine::Object&)> count = [&](const engine::Object& parent) {
    for (const engine::Object* c : parent.children()) {
      ++n;
      count(*c);
    }
  };
  count(*o);
  if (n != want) r.ExpectFailed(l, std::to_string(want) + " objects below " + path, std::to_string(n));
}

// A range MIN..MAX of a keyword word, both ends excluded.
std::pair<double, double> Range(const Line& l, const std::string& key, const std::string& value) {
  size_t dots = value.find("..");
  double lo = 0, hi = 0;
  // For "14.9..16" dots is 4, so the halves are "14.9" and "16". The npos test must stay first,
  // since dots + 2 would wrap round. Equal ends are refused because nothing lies strictly between
  // them.
  if (dots == std::string::npos ||
      !ScenarioRunner::ParseNumber(std::string_view(value).substr(0, dots), &lo) ||
      !ScenarioRunner::ParseNumber(std::string_view(value).substr(dots + 2), &hi) || lo >= hi)
    throw ScenarioError(ScenarioRunner::Where(l) + ": " + l.command + ": " + key +
                        "= needs a range MIN..MAX in metres (like 14.9..16), found \"" + value + "\"");
  return {lo, hi};
}

// expectposition PATH [x=MIN..MAX] [z=MIN..MAX]: the object stands inside the floor ranges.
void ExpectPosition(ScenarioRunner& r, const Line& l) {
  std::string path;
  auto keys = TrailingKeywords(l, {"x", "z"}, &path);
  if (keys.empty() || path.empty())
    throw ScenarioError(ScenarioRunner::Where(l) + ": expectposition needs a path and x= or z=: " + l.usage);
  // An axis left empty is not checked. The ranges are parsed before the object is looked up, so a
  // malformed one throws even when the object is missing.
  std::optional<std::pair<double, double>> xs, zs;
  if (keys.count("x")) xs = Range(l, "x", keys["x"]);
  if (keys.count("z")) zs = Range(l, "z", keys["z"]);
  engine::Object* o = Existing(r, l, path);
  if (!o) return;
  engine::Vec3 p = o->position();
  // With 14.9..16, a value of 15.5 passes and 16 fails.
  auto inside = [](const std::optional<std::pair<double, double>>& range, float v) {
    return !range || (v > range->first && v < range->second);
  };
  if (!inside(xs, p.x) || !inside(zs, p.z)) {
    std::string want = path + " at";
    if (xs) want += " x " + keys["x"];
    if (zs) want += std::string(xs ? "," : "") + " z " + keys["z"];
    r.ExpectFailed(l, want, path + " at " + FloorPoint(p));
  }
}

// Spots remembered by mark, by name, for the runner's whole run (empty where the object was missing).
using Marks = std::map<std::string, std::optional<engine::Vec3>>;

// mark NAME PATH: remembers where the object stands now.
void Mark(Marks& marks, ScenarioRunner& r, const Line& l) {
  ScenarioRunner::NeedArgs(l, 2, "a name and a path: mark NAME PATH");
  // Takes the name off the front by its length, so the path keeps the blanks inside it.
  std::string path = l.rest.substr(l.args[0].size());
  while (!path.empty() && (path.front() == ' ' || path.front() == '\t')) path.erase(0, 1);
  // Indexing creates the entry before the lookup, so a name whose object was missing stays known
  // but empty. ExpectDistance relies on this to tell it from a name never marked.
  auto& spot = marks[l.args[0]];
  // Marking a name again must not leave the old spot behind when the object is now missing.
  spot.reset();
  if (engine::Object* o = Existing(r, l, path)) spot = o->position();
}

// expectdistance PATH from=NAME [below=M] [above=M]: the floor distance from a marked spot.
void ExpectDistance(const Marks& marks, ScenarioRunner& r, const Line& l) {
  std::string path;
  auto keys = TrailingKeywords(l, {"from", "below", "above"}, &path);
  const std::string where = ScenarioRunner::Where(l);
  if (path.empty() || !keys.count("from") || (!keys.count("below") && !keys.count("above")))
    throw ScenarioError(where + ": expectdistance needs a path, from= and below= or above=: " + l.usage);
  // Gives nothing for a bound that is not on the line, which then goes unchecked; a bound of 0 is
  // accepted.
  auto metres = [&](const char* key) -> std::optional<double> {
    if (!keys.count(key)) return std::nullopt;
    double m = 0;
    if (!ScenarioRunner::ParseNumber(keys[key], &m) || m < 0)
      throw ScenarioError(where + ": expectdistance: " + key + "= needs metres of 0 or more, found \"" +
                          keys[key] + "\"");
    return m;
  };
  std::optional<double> below = metres("below"), above = metres("above");
  auto it = marks.find(keys["from"]);
  // A name never marked throws as a script mistake, while one marked without an object fails as an
  // expectation further down.
  if (it == marks.end())
    throw ScenarioError(where + ": expectdistance: no spot marked \"" + keys["from"] +
                        "\" (mark NAME PATH comes first)");
  engine::Object* o = Existing(r, l, path);
  if (!o) return;
  if (!it->second) {
    r.ExpectFailed(l, path + "'s distance from " + keys["from"], "nothing was marked there");
    return;
  }
  float d = FloorDistance(o->position(), *it->second);
  // A distance equal to a bound fails: with above=1 and below=2, 1.5 passes but 1 and 2 do not.
  // The negated comparisons make a NaN distance fail too.
  if ((below && !(d < *below)) || (above && !(d > *above))) {
    std::string want = path + (below ? " below " + keys["below"] + " m" : "") +
                       (below && above ? " and" : "") + (above ? " above " + keys["above"] + " m" : "") +
                       " from " + keys["from"] + " " + FloorPoint(*it->second);
    r.ExpectFailed(l, want, engine::ToText(d) + " m, at " + FloorPoint(o->position()));
  }
}

void Place(ScenarioRunner& r, const Line& l) {
  ScenarioRunner::ArgCount(l, 2, 2);
  double x = ScenarioRunner::NumberArg(l, 0), z = ScenarioRunner::NumberArg(l, 1);
  // Checked as doubles, before the narrowing to float; exactly 10000 is still accepted.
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
  runner.AddCommand("expectcount", "expectcount PATH N",
                    "N objects lie below the object at PATH (at every depth, shown or not)", ExpectCount);
  runner.AddCommand("expectposition", "expectposition PATH [x=MIN..MAX] [z=MIN..MAX]",
                    "the object at PATH stands on the floor strictly inside the ranges (metres)",
                    ExpectPosition);
  // Both lambdas hold this map through the shared pointer, so it outlives the function and
  // expectdistance reads what mark wrote. Each call makes a new map, so two runners do not share
  // spots.
  auto marks = std::make_shared<Marks>();
  runner.AddCommand("mark", "mark NAME PATH", "remember where the object at PATH stands now, as NAME",
                    [marks](ScenarioRunner& r, const Line& l) { Mark(*marks, r, l); });
  runner.AddCommand("expectdistance", "expectdistance PATH from=NAME [below=M] [above=M]",
                    "the object at PATH stands less than (below) or more than (above) M metres across the "
                    "floor from the spot marked NAME",
                    [marks](ScenarioRunner& r, const Line& l) { ExpectDistance(*marks, r, l); });
  runner.AddCommand("place", "place X Z",
                    "put the player at floor point (X, Z) in metres at once, the cameras cut to it (no "
                    "frame runs)",
                    Place);
}

}  // namespace app
