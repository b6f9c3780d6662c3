// Scenario commands that play as a player's hands would:
//   stick X Y               hold the stick at (X, Y) (right and up, length at most 1) until release
//   release                 let go of the stick
//   tap PATH                press and release the widget at PATH at its centre, through the same
//                           routing a finger takes, and run one frame so the press is delivered;
//                           a widget that is hidden or covered is a failed expectation
//   walkto PATH [N] [R]     steer toward the object at PATH, one frame at a time, until the player
//                           is within R metres of it on the floor (default 0.5) or N frames have
//                           passed (default 600, a failed expectation); the stick is let go after
//   expecttext PATH = TEXT  the label at PATH reads TEXT as a player sees it (markup stripped)
#include <cmath>
#include <sstream>

#include "app/scenario.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "player/player_joystick_controller.h"

namespace app {

namespace {

engine::Object* NeedObject(ScenarioRunner& r, const ScenarioRunner::Line& l, const std::string& path) {
  engine::Object* o = r.game().Find(path);
  if (!o) r.ExpectFailed(l, "an object at " + path, "none");
  return o;
}

void Tap(ScenarioRunner& r, const ScenarioRunner::Line& l) {
  ScenarioRunner::NeedArgs(l, 1, "tap PATH");
  engine::World& w = *r.game().world;
  engine::Object* target = NeedObject(r, l, l.rest);
  if (!target) return;
  auto* rect = target->GetComponent<engine::RectTransform>();
  if (!rect) {
    r.ExpectFailed(l, "a widget at " + l.rest, "an object without a rectangle");
    return;
  }
  if (!target->activeInHierarchy()) {
    r.ExpectFailed(l, "a shown widget at " + l.rest, "hidden");
    return;
  }
  engine::Vec2 at = rect->ScreenRect().center();
  engine::Graphic* hit = engine::EventSystem::Of(w).Raycast(at);
  if (!hit || !(hit->object() == target || hit->gameObject().IsChildOf(target))) {
    r.ExpectFailed(l, "a press reaching " + l.rest,
                   hit ? "covered by " + hit->gameObject().Path() : "nothing to press");
    return;
  }
  engine::Input& in = engine::Input::Of(w);
  // An id of its own, so a held scripted finger is never disturbed.
  constexpr int kTapFinger = 1000;
  in.PointerDown(kTapFinger, at);
  in.PointerUp(kTapFinger, at);
  w.Step();
}

void WalkTo(ScenarioRunner& r, const ScenarioRunner::Line& l) {
  ScenarioRunner::NeedArgs(l, 1, "walkto PATH [FRAMES] [RADIUS]");
  engine::World& w = *r.game().world;
  // The path may hold spaces: trailing numbers are the limits.
  std::vector<std::string> words = l.args;
  std::vector<double> numbers;
  while (words.size() > 1 && numbers.size() < 2) {
    std::istringstream s(words.back());
    double v;
    if (!(s >> v) || !s.eof()) break;
    numbers.insert(numbers.begin(), v);
    words.pop_back();
  }
  std::string path;
  for (size_t i = 0; i < words.size(); ++i) path += (i ? " " : "") + words[i];
  int maxFrames = numbers.size() > 0 ? static_cast<int>(numbers[0]) : 600;
  float radius = numbers.size() > 1 ? static_cast<float>(numbers[1]) : 0.5f;
  if (maxFrames <= 0 || radius <= 0.0f)
    throw ScenarioError(l.file + ":" + std::to_string(l.number) +
                        ": walkto needs a positive frame limit and radius");
  engine::Object* target = NeedObject(r, l, path);
  if (!target) return;
  auto* player = w.FindFirst<PlayerJoyStickController>(false);
  if (!player) {
    r.ExpectFailed(l, "a player to walk", "none");
    return;
  }
  engine::Input& in = engine::Input::Of(w);
  auto gap = [&] {
    engine::Vec3 d = target->position() - player->gameObject().position();
    return engine::Vec2(d.x, d.z);
  };
  for (int i = 0; i < maxFrames && glm::length(gap()) > radius; ++i) {
    engine::Vec2 d = glm::normalize(gap());
    // World +x is stick up, world -z is stick right.
    in.HoldStick(engine::Vec2(-d.y, d.x));
    w.Step();
  }
  in.ReleaseStick();
  float left = glm::length(gap());
  if (left > radius) {
    std::ostringstream s;
    s << left << " m away after " << maxFrames << " frames";
    r.ExpectFailed(l, "reach " + path + " within " + std::to_string(radius) + " m", s.str());
  }
}

void ExpectText(ScenarioRunner& r, const ScenarioRunner::Line& l) {
  size_t eq = l.rest.find(" = ");
  if (eq == std::string::npos)
    throw ScenarioError(l.file + ":" + std::to_string(l.number) + ": expecttext needs PATH = TEXT");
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
  if (!o->activeInHierarchy()) {
    r.ExpectFailed(l, path + " showing \"" + want + "\"", "hidden");
  } else if (shown != want) {
    r.ExpectFailed(l, path + " = \"" + want + "\"", path + " = \"" + shown + "\"");
  }
}

}  // namespace

void RegisterInputCommands(ScenarioRunner& runner) {
  runner.AddCommand("stick", [](ScenarioRunner& r, const ScenarioRunner::Line& l) {
    ScenarioRunner::NeedArgs(l, 2, "stick X Y");
    engine::Vec2 v(static_cast<float>(ScenarioRunner::NumberArg(l, 0)),
                   static_cast<float>(ScenarioRunner::NumberArg(l, 1)));
    engine::Input::Of(*r.game().world).HoldStick(v);
  });
  runner.AddCommand("release", [](ScenarioRunner& r, const ScenarioRunner::Line&) {
    engine::Input::Of(*r.game().world).ReleaseStick();
  });
  runner.AddCommand("tap", Tap);
  runner.AddCommand("walkto", WalkTo);
  runner.AddCommand("expecttext", ExpectText);
}

}  // namespace app
