#pragma once
// How a rectangle sits in its canvas, computed from the root canvas down: shared by the layout
// (one widget asked on its own) and the canvas walk (every widget once on the way down).
#include "platform/scene.h"
#include "platform/ui_layout.h"

namespace engine {

// The topmost ancestor-or-self that has a canvas.
inline Canvas* RootCanvasOf(const Object& obj) {
  Canvas* found = nullptr;
  for (const Object* o = &obj; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

inline bool IsRootCanvasObject(const Object& obj) {
  Canvas* c = RootCanvasOf(obj);
  return c && c->object() == &obj;
}

inline Rect MapRect(const Affine2& m, const Rect& r) {
  Vec2 a = m.Apply(r.min), b = m.Apply(r.max);
  return Rect{glm::min(a, b), glm::max(a, b)};
}

// Where a rectangle sits: its size, its map into canvas space and its pivot.
struct Placement {
  Vec2 size{0.0f};
  Affine2 map;
  Vec2 pivot{0.5f};
};

inline Placement PlaceChild(const Placement& parent, const RectTransform& rt) {
  Vec2 parentMin = -parent.pivot * parent.size;
  Vec2 anchorRef = parentMin + glm::mix(rt.anchorMin, rt.anchorMax, rt.pivot) * parent.size;
  Vec2 pivotInParent = anchorRef + rt.anchoredPosition;
  Vec3 ls = rt.gameObject().localScale();
  Placement c;
  c.size = parent.size * (rt.anchorMax - rt.anchorMin) + rt.sizeDelta;
  c.map = Affine2{parent.map.scale * Vec2(ls.x, ls.y), parent.map.Apply(pivotInParent)};
  c.pivot = rt.pivot;
  return c;
}

// The root canvas's own placement: the screen (or its safe area), or a world canvas's own rect.
Placement PlaceRoot(const Canvas& canvas, const RectTransform* rt);

}  // namespace engine
