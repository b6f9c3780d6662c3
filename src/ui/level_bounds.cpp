#include "ui/level_bounds.h"

#include <algorithm>

#include "platform/world.h"

namespace {

// Clamps v between two borders' coordinates, whichever way round the borders were placed: a
// scene with left and right swapped must still keep the player inside, not pin it to a wall.
bool Span(const engine::ObjectRef& a, const engine::ObjectRef& b, int axis, float* lo, float* hi) {
  engine::Object* oa = a.get();
  engine::Object* ob = b.get();
  if (!oa || !ob) return false;
  float va = oa->position()[axis];
  float vb = ob->position()[axis];
  *lo = std::min(va, vb);
  *hi = std::max(va, vb);
  return true;
}

}  // namespace

engine::Vec3 LevelBounds::GivePosition(engine::Vec3 p) const {
  float lo, hi;
  if (Span(allLimits.leftBorder, allLimits.rightBorder, 0, &lo, &hi)) p.x = std::clamp(p.x, lo, hi);
  if (Span(allLimits.downBorder, allLimits.upBorder, 1, &lo, &hi)) p.y = std::clamp(p.y, lo, hi);
  if (Span(allLimits.backBorder, allLimits.forwardBorder, 2, &lo, &hi)) p.z = std::clamp(p.z, lo, hi);
  return p;
}

engine::Vec3 LevelBounds::GiveRandomWorld(engine::Vec3 worldPos) const {
  engine::Random& rnd = world().random();
  engine::Vec3 p = worldPos;
  float lo, hi;
  if (Span(allLimits.leftBorder, allLimits.rightBorder, 0, &lo, &hi)) p.x = rnd.Range(lo, hi);
  if (Span(allLimits.backBorder, allLimits.forwardBorder, 2, &lo, &hi)) p.z = rnd.Range(lo, hi);
  return p;
}

engine::Vec3 LevelBounds::GetCenterPos() const {
  bool any = false;
  engine::Vec3 lo(0.0f), hi(0.0f);
  for (const auto& ref : limiters) {
    engine::Object* o = ref.get();
    if (!o) continue;
    engine::Vec3 p = o->position();
    if (!any) {
      lo = hi = p;
      any = true;
    } else {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  return (lo + hi) * 0.5f;
}
