/*
 * Keeps the event system's list of enabled canvases current, sorts it for drawing and walks a
 * canvas's objects from the root down. The walk hands each child its parent's placement and the
 * group alpha gathered so far, so a graphic's rectangle and alpha are complete when the visitor is
 * called. VisitCanvas is the same walk with the layout left out.
 */
#include "platform/ui_canvas.h"

#include <algorithm>
#include <vector>

#include "platform/ui_events.h"
#include "platform/ui_placement.h"
#include "platform/world.h"

namespace engine {

// ---- draw order ----

void Canvas::OnEnable() {
  EventSystem::Of(world()).canvases_.push_back(this);
}

void Canvas::OnDisable() {
  auto& list = EventSystem::Of(world()).canvases_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Canvases nested under another canvas are left out, because their graphics are already reached by
// the walk of their root; listing them too would draw them twice.
std::vector<Canvas*> CanvasesInDrawOrder(World& w) {
  std::vector<Canvas*> out;
  for (Canvas* c : EventSystem::Of(w).canvases_)
    if (c->isActiveAndEnabled() && IsRootCanvasObject(c->gameObject())) out.push_back(c);
  // A world canvas of order 9 and screen canvases of orders 5 and 0 come out as world 9, screen 0,
  // screen 5.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->worldSpace() != b->worldSpace()) return a->worldSpace();
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->serial() < b->serial();
  });
  return out;
}

namespace {
void VisitObject(Object& o, const Placement& parent, float groupAlpha,
                 const std::function<void(Graphic&, const WidgetLayout&)>& fn) {
  // Returning here hides the whole subtree, so testing the object's own flag is enough further
  // down.
  if (!o.activeSelf()) return;
  const RectTransform* rt = nullptr;
  const Canvas* canvas = nullptr;
  bool hasGraphic = false;
  for (const auto& c : o.components()) {
    if (c->removed()) continue;
    Component* comp = c.get();
    if (auto* r = dynamic_cast<const RectTransform*>(comp)) {
      if (!rt) rt = r;
    } else if (auto* cv = dynamic_cast<const Canvas*>(comp)) {
      if (!canvas) canvas = cv;
    } else if (auto* g = dynamic_cast<const CanvasGroup*>(comp)) {
      // A group of alpha 0.5 under one of 0.4 gives 0.2, or 0.5 if it ignores its parents.
      // Graphics wait for the second loop so that a group counts whatever its place among the
      // components.
      if (g->enabled()) groupAlpha = g->ignoreParentGroups ? g->alpha : groupAlpha * g->alpha;
    } else if (dynamic_cast<const Graphic*>(comp)) {
      hasGraphic = true;
    }
  }
  Placement here = parent;
  // A nested canvas is placed by its rectangle like any widget, and an object without a rectangle
  // passes its parent's placement on unchanged.
  if (canvas && IsRootCanvasObject(o))
    here = PlaceRoot(*canvas, rt);
  else if (rt)
    here = PlaceChild(parent, *rt);
  if (hasGraphic) {
    WidgetLayout layout;
    Vec2 min = -here.pivot * here.size;
    layout.rect = Rect{min, min + here.size};
    layout.toCanvas = here.map;
    layout.screenRect = MapRect(here.map, layout.rect);
    for (const auto& c : o.components()) {
      if (c->removed() || !c->enabled()) continue;
      if (auto* g = dynamic_cast<Graphic*>(c.get())) {
        layout.alpha = g->color.w * groupAlpha;
        fn(*g, layout);
      }
    }
  }
  // By index: a visitor that re-parents must not leave a dangling walk.
  for (size_t i = 0; i < o.children().size(); ++i) VisitObject(*o.children()[i], here, groupAlpha, fn);
}
}  // namespace

void VisitCanvasLayout(Canvas& c, const std::function<void(Graphic&, const WidgetLayout&)>& fn) {
  if (!c.gameObject().activeInHierarchy()) return;
  VisitObject(c.gameObject(), Placement{}, 1.0f, fn);
}

void VisitCanvas(Canvas& c, const std::function<void(Graphic&, float alpha)>& fn) {
  VisitCanvasLayout(c, [&](Graphic& g, const WidgetLayout& l) { fn(g, l.alpha); });
}

}  // namespace engine
