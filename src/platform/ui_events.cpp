/*
 * Turns presses, moves and releases into calls on widget handlers. A press finds the topmost
 * graphic, looks upwards from it for the objects that take the press and the drag, and stores them
 * in a record per pointer id; later moves and releases use that record wherever the pointer has
 * gone. Handlers get a local copy, since they may change the record list while they run, and
 * presses and moves write it back by id afterwards. A release removes the record before its
 * handlers run.
 */
#include "platform/ui_events.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui_canvas.h"
#include "platform/ui_placement.h"
#include "platform/ui_widgets.h"
#include "platform/world.h"

namespace engine {

namespace {

template <class H>
H* HandlerOn(Object* obj) {
  // Of several matching components on one object, the first enabled one answers.
  if (!obj || !obj->activeInHierarchy()) return nullptr;
  for (const auto& c : obj->components())
    if (!c->removed() && c->enabled())
      if (auto* h = dynamic_cast<H*>(c.get())) return h;
  return nullptr;
}

// The nearest object from obj upwards (to its root canvas) with a handler of kind H.
template <class H>
Object* FindHandlerObject(Object* obj) {
  for (Object* o = obj; o; o = o->parent()) {
    if (HandlerOn<H>(o)) return o;
    if (o->GetComponent<Canvas>() && IsRootCanvasObject(*o)) break;
  }
  return nullptr;
}

}  // namespace

EventSystem& EventSystem::Of(World& w) {
  return w.Service<EventSystem>();
}

void EventSystem::ScaleDragThresholdForDpi() {
  float dpi = Screen::Of(world_).dpi;
  // With a base of 10, a 320 dpi screen gives 20, while 80 dpi gives 5 and the base of 10 is kept.
  int scaled = static_cast<int>(std::floor(dpi * static_cast<float>(basePixelDragThreshold) / 160.0f));
  pixelDragThreshold = std::max(basePixelDragThreshold, scaled);
}

void EventSystem::SetFocus(InputField* f) {
  InputField* old = focused_.get();
  // The new focus is stored before the old field ends its editing, so code run by EndEdit already
  // sees the new state. Focusing the same field again does not end its editing.
  focused_ = CompRef<InputField>(f);
  if (old && old != f) old->EndEdit();
}

InputField* EventSystem::focusedField() const {
  return focused_.get();
}

const PointerEventData* EventSystem::pointerData(int id) const {
  for (const auto& p : pointers_)
    if (p.pointerId == id) return &p;
  return nullptr;
}

bool EventSystem::IsPointerOverWidget(int id) const {
  const PointerEventData* d = pointerData(id);
  return d && d->hit;
}

Graphic* EventSystem::Raycast(Vec2 px) const {
  std::vector<Canvas*> canvases = CanvasesInDrawOrder(world_);
  // Goes from the last drawn canvas to the first and stops at the first one with a hit, so a lower
  // canvas cannot take a press from a higher one.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* c = *it;
    if (c->worldSpace()) continue;
    // The last graphic drawn under the point is on top.
    Graphic* top = nullptr;
    VisitCanvasLayout(*c, [&](Graphic& g, const WidgetLayout& l) {
      if (g.raycastTarget && l.screenRect.Contains(px) && GroupsBlockRaycasts(g.gameObject())) top = &g;
    });
    if (top) return top;
  }
  return nullptr;
}

void EventSystem::PointerDown(int id, Vec2 px) {
  // A second press with the same id replaces the old record without a release call, which keeps
  // one record per id.
  pointers_.erase(
      std::remove_if(pointers_.begin(), pointers_.end(), [&](const auto& p) { return p.pointerId == id; }),
      pointers_.end());
  PointerEventData d;
  d.pointerId = id;
  d.position = d.pressPosition = px;
  d.eligibleForClick = true;
  Graphic* hit = Raycast(px);
  Object* hitObj = hit ? hit->object() : nullptr;
  d.hit = hitObj;
  // The click handler is only a fallback: if a down handler is found anywhere up to the root
  // canvas, its object takes the press.
  Object* press = FindHandlerObject<IPointerDownHandler>(hitObj);
  if (!press) press = FindHandlerObject<IPointerClickHandler>(hitObj);
  d.pointerPress = press;
  Object* drag = FindHandlerObject<IDragHandler>(hitObj);
  d.pointerDrag = drag;

  // A press anywhere but on the focused text field ends its editing.
  if (InputField* f = focused_.get())
    if (!press || f->object() != press) f->EndEdit();

  // Stored before the handlers run, so pointerData(id) already finds this press from inside them.
  pointers_.push_back(d);
  // Handlers may start other presses; work on a copy and write it back by id.
  if (auto* h = HandlerOn<IPointerDownHandler>(press)) h->OnPointerDown(d);
  if (auto* h = HandlerOn<IInitializePotentialDragHandler>(d.pointerDrag.get()))
    h->OnInitializePotentialDrag(d);
  for (auto& p : pointers_)
    if (p.pointerId == id) p = d;
}

void EventSystem::PointerMove(int id, Vec2 px) {
  auto it =
      std::find_if(pointers_.begin(), pointers_.end(), [&](const auto& p) { return p.pointerId == id; });
  if (it == pointers_.end()) return;
  PointerEventData d = *it;
  d.delta = px - d.position;
  d.position = px;
  Object* drag = d.pointerDrag.get();
  if (drag && !d.dragging) {
    Vec2 moved = px - d.pressPosition;
    float t = static_cast<float>(pixelDragThreshold);
    // Compares squared lengths to avoid a root: with a threshold of 10, a move of (6, 8) gives 100
    // >= 100 and starts the drag.
    if (!d.useDragThreshold || glm::dot(moved, moved) >= t * t) {
      d.dragging = true;
      if (auto* h = HandlerOn<IBeginDragHandler>(drag)) h->OnBeginDrag(d);
      // A drag taken over by another object (a list under a button) cancels the button's click.
      if (Object* press = d.pointerPress.get(); press && press != drag) {
        if (auto* h = HandlerOn<IPointerUpHandler>(press)) h->OnPointerUp(d);
        d.eligibleForClick = false;
        // With the press object cleared, PointerUp does not send it a second OnPointerUp.
        d.pointerPress = ObjectRef();
      }
    }
  }
  // The move that begins a drag also delivers its first OnDrag.
  if (d.dragging)
    if (auto* h = HandlerOn<IDragHandler>(d.pointerDrag.get())) h->OnDrag(d);
  for (auto& p : pointers_)
    if (p.pointerId == id) p = d;
}

void EventSystem::PointerUp(int id, Vec2 px) {
  auto it =
      std::find_if(pointers_.begin(), pointers_.end(), [&](const auto& p) { return p.pointerId == id; });
  if (it == pointers_.end()) return;
  PointerEventData d = *it;
  pointers_.erase(it);
  d.delta = px - d.position;
  d.position = px;
  Graphic* hit = Raycast(px);
  d.hit = hit ? hit->object() : nullptr;
  Object* press = d.pointerPress.get();
  if (auto* h = HandlerOn<IPointerUpHandler>(press)) h->OnPointerUp(d);
  Object* clickOn = FindHandlerObject<IPointerClickHandler>(d.hit.get());
  // A click needs the release to lead up to the object that took the press, so letting go over a
  // button's label still counts, and letting go over another button does not.
  if (d.eligibleForClick && press && clickOn == press)
    if (auto* h = HandlerOn<IPointerClickHandler>(press)) h->OnPointerClick(d);
  if (d.dragging)
    if (auto* h = HandlerOn<IEndDragHandler>(d.pointerDrag.get())) h->OnEndDrag(d);
}

}  // namespace engine
