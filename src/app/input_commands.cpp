// Scenario commands that play as a player's hands would: the stick, taps on widgets through the
// same routing a finger takes, walks steered with the stick, and what a label shows.
#include <cctype>
#include <cmath>
#include <sstream>

#include "app/player_hands.h"
#include "app/scenario.h"
#include "platform/format.h"
#include "platform/input.h"
#include "platform/navigation.h"
#include "platform/stop_signal.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_joystick_controller.h"

namespace app {

namespace {

using Line = ScenarioRunner::Line;

// Walk limits: a frame count is an int already; a radius beyond this is no walk at all, and a
// position beyond this is off any floor (and keeps float arithmetic finite).
constexpr double kMaxRadius = 1000.0;
constexpr double kMaxCoordinate = 1e6;

// Null means the failure has already been recorded against this line, so a caller just returns
// without reporting again.
engine::Object* NeedObject(ScenarioRunner& r, const Line& l, const std::string& path) {
  engine::Object* o = r.game().Find(path);
  if (!o) r.ExpectFailed(l, "an object at " + path, "none");
  return o;
}

// Parent before children. A destroyed object ends the descent, so nothing below it is visited
// either.
void Visit(engine::Object& o, const std::function<void(engine::Object&)>& f) {
  if (o.destroyed()) return;
  f(o);
  for (engine::Object* c : o.children()) Visit(*c, f);
}

void VisitAll(engine::World& w, const std::function<void(engine::Object&)>& f) {
  for (engine::Object* root : w.Roots()) Visit(*root, f);
}

// Presses the widget at its centre through the pointer routing and runs one frame so the press
// is delivered; a hidden or covered widget is a failed expectation.
void TapWidget(ScenarioRunner& r, const Line& l, engine::Object& target) {
  engine::World& w = *r.game().world;
  std::string why;
  if (!PressWidget(w, target, &why)) {
    // The wording of the expectation is chosen by the reason text PressWidget writes: exactly
    // "hidden", a text starting with "an object", or anything else, such as "covered by ...".
    // Changing those strings there changes which branch runs here.
    const std::string path = target.Path();
    if (why == "hidden")
      r.ExpectFailed(l, "a shown widget at " + path, why);
    else if (why.rfind("an object", 0) == 0)
      r.ExpectFailed(l, "a widget at " + path, why);
    else
      r.ExpectFailed(l, "a press reaching " + path, why);
    return;
  }
  // One step delivers both the press and the release. A refused press has returned above, so a
  // failed tap uses up no frame.
  w.Step();
}

// Whether a label in the button's subtree reads text, markup stripped (shownOnly: a shown one).
bool ReadsText(const engine::Button& b, const std::string& text, bool shownOnly) {
  // Hidden labels are asked for too, which is why shownOnly has to check activeInHierarchy itself.
  for (const engine::Text* t : b.gameObject().GetComponentsInChildren<engine::Text>(true))
    if ((!shownOnly || t->gameObject().activeInHierarchy()) && t->PlainText() == text) return true;
  return false;
}

// Exactly one usable button must match. No match and several matches are both failed expectations,
// so a script never presses an arbitrary one of several equal labels.
void TapText(ScenarioRunner& r, const Line& l, const std::string& text) {
  engine::World& w = *r.game().world;
  std::vector<engine::Object*> usable;
  std::string unusable;  // a match the player cannot press, to say why nothing was tapped
  for (engine::Button* b : w.FindAll<engine::Button>(true)) {
    if (!ReadsText(*b, text, false)) continue;
    // The matching label itself must be shown, not just some label of the button. With two buttons
    // reading "Buy", one of them hidden, the hidden one is only remembered for the message and the
    // other is tapped.
    if (b->IsInteractable() && ReadsText(*b, text, true))
      usable.push_back(&b->gameObject());
    else if (unusable.empty())
      unusable =
          b->gameObject().Path() + (b->gameObject().activeInHierarchy() ? " not interactable" : " hidden");
  }
  const std::string want = "a shown, interactable widget reading \"" + text + "\"";
  if (usable.empty()) {
    r.ExpectFailed(l, want, unusable.empty() ? "none" : unusable);
    return;
  }
  if (usable.size() > 1) {
    std::string all;
    // At most three paths are listed: five matches read as "5 (A, B, C, ...)".
    for (size_t i = 0; i < usable.size() && i < 3; ++i) all += (i ? ", " : "") + usable[i]->Path();
    if (usable.size() > 3) all += ", ...";
    // Dropping the leading "a " turns "a shown, interactable widget" into "one shown, interactable
    // widget".
    r.ExpectFailed(l, "one " + want.substr(2), std::to_string(usable.size()) + " (" + all + ")");
    return;
  }
  TapWidget(r, l, *usable[0]);
}

void Tap(ScenarioRunner& r, const Line& l) {
  // The upper bound is the argument count itself, so there is no maximum: a path or label may
  // contain spaces, and the whole rest of the line is used below.
  ScenarioRunner::ArgCount(l, 1, l.args.size());
  if (l.rest.rfind("text:", 0) == 0) {
    std::string text = l.rest.substr(5);
    if (text.empty()) throw ScenarioError(ScenarioRunner::Where(l) + ": tap text: needs the label's text");
    TapText(r, l, text);
    return;
  }
  if (engine::Object* target = NeedObject(r, l, l.rest)) TapWidget(r, l, *target);
}

// Where a walk goes: an object (followed while it lives) or a fixed point.
struct WalkGoal {
  std::string name;  // for messages
  engine::ObjectRef object;
  engine::Vec3 point{0.0f};
  // Refreshes the stored point while the object lives. Once it is destroyed, the walk carries on
  // to the last position seen.
  engine::Vec3 At() {
    if (engine::Object* o = object.get(); o && !o->destroyed()) point = o->position();
    return point;
  }
};

// Reads "4.5,-2" as x 4.5 and z -2 with height 0. The output is written only on success, so a
// refused text leaves it as it was.
bool ParsePos(std::string_view s, engine::Vec3* out) {
  size_t comma = s.find(',');
  if (comma == std::string_view::npos) return false;
  double x = 0, z = 0;
  if (!ScenarioRunner::ParseNumber(s.substr(0, comma), &x) ||
      !ScenarioRunner::ParseNumber(s.substr(comma + 1), &z))
    return false;
  if (std::abs(x) > kMaxCoordinate || std::abs(z) > kMaxCoordinate) return false;
  *out = engine::Vec3(static_cast<float>(x), 0.0f, static_cast<float>(z));
  return true;
}

void WalkTo(ScenarioRunner& r, const Line& l) {
  ScenarioRunner::ArgCount(l, 1, l.args.size());
  const std::string where = ScenarioRunner::Where(l);
  // Limits are keyword words at the end, so a path may hold spaces and end in a number
  // ("Floor Chip 8").
  std::vector<std::string> words = l.args;
  int maxFrames = 600;
  double radius = 0.5;
  bool framesSeen = false, radiusSeen = false;
  // Limits are taken off the end, in either order and once each; the first word that is no limit
  // stops the loop. "Floor Chip 8 radius=1 frames=300" loses frames, then radius, and stops at
  // "8". At least one word is always left as the target.
  while (words.size() > 1) {
    // Refers to the last element, so it must not be used after the pop_back below.
    const std::string& w = words.back();
    if (w.rfind("frames=", 0) == 0 && !framesSeen) {
      if (!ScenarioRunner::ParseWhole(std::string_view(w).substr(7), &maxFrames) || maxFrames <= 0)
        throw ScenarioError(where + ": walkto: frames= needs a whole number of 1 or more, found \"" + w +
                            "\"");
      framesSeen = true;
    } else if (w.rfind("radius=", 0) == 0 && !radiusSeen) {
      if (!ScenarioRunner::ParseNumber(std::string_view(w).substr(7), &radius) || radius <= 0 ||
          radius > kMaxRadius)
        throw ScenarioError(where + ": walkto: radius= needs metres above 0 and at most 1000, found \"" + w +
                            "\"");
      radiusSeen = true;
    } else {
      break;
    }
    words.pop_back();
  }
  std::string target;
  for (size_t i = 0; i < words.size(); ++i) target += (i ? " " : "") + words[i];

  engine::World& w = *r.game().world;
  // Looked up before the target because the tag search measures from the player. Other targets
  // report a missing player later, once they have been resolved.
  auto* player = w.FindFirst<PlayerJoyStickController>(false);
  WalkGoal goal;
  goal.name = target;
  if (target.rfind("pos:", 0) == 0) {
    if (!ParsePos(std::string_view(target).substr(4), &goal.point))
      throw ScenarioError(where + ": walkto pos: needs X,Z in metres (like pos:4.5,-2), found \"" + target +
                          "\"");
  } else if (target.rfind("tag:", 0) == 0) {
    std::string tag = target.substr(4);
    if (tag.empty()) throw ScenarioError(where + ": walkto tag: needs a tag name");
    if (!player) {
      r.ExpectFailed(l, "a player to walk", "none");
      return;
    }
    // The nearest shown object with the tag, from where the walk starts.
    engine::Vec3 from = player->gameObject().position();
    engine::Object* best = nullptr;
    float bestDistance = 0;
    VisitAll(w, [&](engine::Object& o) {
      // The player is left out, as it would otherwise win at distance 0 whenever it carries the
      // tag itself.
      if (!o.CompareTag(tag) || !o.activeInHierarchy() || &o == &player->gameObject()) return;
      float d = FloorDistance(o.position(), from);
      // The strict comparison keeps the first object visited when two are equally far.
      if (!best || d < bestDistance) best = &o, bestDistance = d;
    });
    if (!best) {
      r.ExpectFailed(l, "a shown object tagged " + tag, "none");
      return;
    }
    goal.object = best;
    // Later messages then name the object that was picked, not the tag.
    goal.name = best->Path();
  } else {
    engine::Object* o = w.Find(target);
    if (!o) {
      // Old scripts gave the limits as bare numbers after the path.
      bool numeric = !words.empty() && std::isdigit(static_cast<unsigned char>(words.back()[0]));
      r.ExpectFailed(
          l, "an object at " + target,
          numeric ? std::string("none (limits are written frames=N radius=R)") : std::string("none"));
      return;
    }
    goal.object = o;
  }
  if (!player) {
    r.ExpectFailed(l, "a player to walk", "none");
    return;
  }
  // A reference that tests false once the object is gone: a step may destroy the player, and the
  // loop and the check after it rely on noticing that.
  engine::ObjectRef walker = player->gameObject();
  engine::Input& in = engine::Input::Of(w);
  const auto reach = static_cast<float>(radius);
  StickWalk walk;
  walk.Start(w, walker->position(), goal.At());
  int frame = 0;
  // Steering is asked before stepping, so a player already within reach uses no frame. A stop
  // request ends the walk early, and the distance check below then judges how far it got.
  for (; frame < maxFrames && walker && !engine::StopRequested(); ++frame) {
    engine::Vec2 stick;
    if (!walk.Steer(w, walker->position(), goal.At(), reach, &stick)) break;
    in.HoldStick(stick);
    w.Step();
  }
  // Comes before both failure returns below, so the stick is not left held when a walk fails.
  in.ReleaseStick();
  if (!walker) {
    r.ExpectFailed(l, "reach " + goal.name, "the player is gone");
    return;
  }
  // Measured again instead of trusting how the loop ended: a walk that comes within reach on its
  // very last frame has had no further Steer call to say so, and still passes.
  float left = FloorDistance(goal.At(), walker->position());
  if (left > reach) {
    std::ostringstream s;
    s << engine::ToText(left) << " m away after " << frame << " frames";
    r.ExpectFailed(l, "reach " + goal.name + " within " + engine::ToText(reach) + " m", s.str());
  }
}

void ExpectText(ScenarioRunner& r, const Line& l) {
  // The first " = " splits the line, so the text may contain another one but the path may not:
  // "A/B = x = y" expects "x = y" at A/B.
  size_t eq = l.rest.find(" = ");
  if (eq == std::string::npos)
    throw ScenarioError(ScenarioRunner::Where(l) + ": expecttext needs PATH = TEXT");
  std::string path = l.rest.substr(0, eq);
  std::string want = l.rest.substr(eq + 3);
  engine::Object* o = NeedObject(r, l, path);
  if (!o) return;
  auto* label = o->GetComponent<engine::Text>();
  if (!label) {
    r.ExpectFailed(l, "a label at " + path, "an object without text");
    return;
  }
  std::string shown = label->PlainText();
  // Hidden is reported ahead of a wrong text, so a label with the right text still fails while it
  // is not shown.
  if (!o->activeInHierarchy()) {
    r.ExpectFailed(l, path + " showing \"" + want + "\"", "hidden");
  } else if (shown != want) {
    r.ExpectFailed(l, path + " = \"" + want + "\"", path + " = \"" + shown + "\"");
  }
}

void Stick(ScenarioRunner& r, const Line& l) {
  ScenarioRunner::ArgCount(l, 2, 2);
  double x = ScenarioRunner::NumberArg(l, 0), y = ScenarioRunner::NumberArg(l, 1);
  if (std::abs(x) > 1.0 || std::abs(y) > 1.0)
    throw ScenarioError(ScenarioRunner::Where(l) + ": stick: expected X and Y from -1 to 1, found " +
                        l.args[0] + " " + l.args[1]);
  engine::Input::Of(*r.game().world).HoldStick(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

}  // namespace

// The handlers share one convention: a badly written line throws ScenarioError, while a
// well-formed line the game does not satisfy goes to ExpectFailed. New commands should keep the
// two apart.
void RegisterInputCommands(ScenarioRunner& runner) {
  runner.AddCommand("stick", "stick X Y",
                    "hold the stick at (X, Y), right and up, each -1 to 1 (length at most 1), until release",
                    Stick);
  runner.AddCommand("release", "release", "let go of the stick", [](ScenarioRunner& r, const Line& l) {
    ScenarioRunner::ArgCount(l, 0, 0);
    engine::Input::Of(*r.game().world).ReleaseStick();
  });
  runner.AddCommand("tap", "tap PATH | tap text:TEXT",
                    "press and release a widget at its centre as a finger would, then run one frame; by "
                    "text:, the one shown, interactable button whose label reads TEXT (markup stripped); a "
                    "hidden or covered widget is a failed expectation",
                    Tap);
  runner.AddCommand("walkto", "walkto PATH|tag:TAG|pos:X,Z [frames=N] [radius=R]",
                    "steer the player with the stick to an object, the nearest shown object tagged TAG, or "
                    "a floor point, until within R metres (default 0.5) or N frames passed (default 600, a "
                    "failed expectation); the stick is let go after",
                    WalkTo);
  runner.AddCommand("expecttext", "expecttext PATH = TEXT",
                    "the label at PATH is shown and reads TEXT as a player sees it (markup stripped)",
                    ExpectText);
}

}  // namespace app
