// Scenario commands on what the player's screen shows: a widget's rectangle lies inside the
// window, and an object stands inside the drawn camera's view.
#include <sstream>

#include "app/scenario.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace app {

namespace {

using Line = ScenarioRunner::Line;

// The common first step of both checks. The path is the whole rest of the line, so names with
// blanks work. No path is a malformed line and throws; a missing or hidden object is a failed
// check, already reported when null comes back, so callers just return.
engine::Object* Shown(ScenarioRunner& r, const Line& l) {
  if (l.rest.empty()) throw ScenarioError(ScenarioRunner::Where(l) + ": " + l.command + " needs a PATH");
  engine::Object* o = r.game().Find(l.rest);
  if (!o) {
    r.ExpectFailed(l, "an object at " + l.rest, "none");
    return nullptr;
  }
  if (!o->activeInHierarchy()) {
    r.ExpectFailed(l, l.rest + " shown", "hidden");
    return nullptr;
  }
  return o;
}

void ExpectInside(ScenarioRunner& r, const Line& l) {
  engine::Object* o = Shown(r, l);
  if (!o) return;
  auto* rt = o->GetComponent<engine::RectTransform>();
  if (!rt) {
    r.ExpectFailed(l, "a widget at " + l.rest, "an object without a rectangle");
    return;
  }
  const engine::Screen& s = engine::Screen::Of(*r.game().world);
  engine::Rect rect = rt->ScreenRect();
  // The bounds are those of the safe area, which may be smaller than the window.
  engine::Vec2 lo = s.safeMin(), hi = s.safeMin() + s.safeSize();
  constexpr float kSlack = 0.5f;  // rounding of the layout
  // Each edge may stick out by half a unit: with lo.x at 0, a left edge at -0.5 passes and one at
  // -0.6 fails.
  if (rect.min.x < lo.x - kSlack || rect.min.y < lo.y - kSlack || rect.max.x > hi.x + kSlack ||
      rect.max.y > hi.y + kSlack) {
    std::ostringstream want, got;
    want << l.rest << " inside " << s.width << "x" << s.height;
    got << "(" << rect.min.x << ", " << rect.min.y << ") to (" << rect.max.x << ", " << rect.max.y << ")";
    r.ExpectFailed(l, want.str(), got.str());
  }
}

void ExpectInView(ScenarioRunner& r, const Line& l) {
  engine::Object* o = Shown(r, l);
  if (!o) return;
  engine::CameraBrain* cam = engine::CameraBrain::Main(*r.game().world);
  if (!cam) {
    r.ExpectFailed(l, l.rest + " in view", "no camera");
    return;
  }
  // Tests the object's position alone, a single point: its size plays no part.
  engine::Vec3 v = cam->WorldToViewportPoint(o->position());
  // A point behind the camera can still land between 0 and 1 across and up, so z must be positive
  // too. Written as a negated "all hold" so that a NaN coordinate fails the check.
  if (!(v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f)) {
    std::ostringstream got;
    got << "at " << v.x << " across, " << v.y << " up" << (v.z > 0.0f ? "" : ", behind the camera");
    r.ExpectFailed(l, l.rest + " in view", got.str());
  }
}

}  // namespace

void RegisterViewCommands(ScenarioRunner& runner) {
  runner.AddCommand("expectinside", "expectinside PATH",
                    "the widget at PATH is shown and its rectangle lies inside the window (clear of the "
                    "screen's safe-area insets)",
                    ExpectInside);
  runner.AddCommand("expectinview", "expectinview PATH",
                    "the object at PATH is shown and stands inside the drawn camera's view", ExpectInView);
}

}  // namespace app
