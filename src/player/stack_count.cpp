/*
 * Every late frame walks the anchor's children by index, switches off the mesh renderers past the
 * lowest Drawn of each column, and places the count tag over the drawn top. hidden_ remembers the
 * items switched off here, so that one which is reparented, or outlives this component, gets its
 * renderer back.
 */
#include "player/stack_count.h"

#include <algorithm>
#include <string>

#include "platform/look.h"
#include "platform/ui.h"

namespace {

void SetDrawn(engine::Object& item, bool on) {
  if (auto* r = item.GetComponent<engine::MeshRenderer>(); r && r->enabled() != on) r->SetEnabled(on);
}

}  // namespace

int StackCount::count() const {
  engine::Object* a = Anchor.get();
  return a ? static_cast<int>(a->children().size()) : 0;
}

int StackCount::drawn() const {
  int n = count();
  if (Column <= 0) return std::min(n, Drawn);
  // With Column 10, Drawn 4 and 23 items, two full columns draw 4 each and the remaining 3 are all
  // drawn: 11.
  int full = n / Column, rest = n % Column;
  return full * std::min(Column, Drawn) + std::min(rest, Drawn);
}

void StackCount::Start() {
  if (engine::Object* t = Tag.get()) t->SetActive(false);
}

void StackCount::OnDestroy() {
  for (const engine::ObjectRef& r : hidden_)
    if (engine::Object* o = r.get()) SetDrawn(*o, true);
  hidden_.clear();
}

void StackCount::LateUpdate() {
  engine::Object* anchor = Anchor.get();
  if (!anchor) return;
  // An item that left the stack (flying to a table, an exchanger or a helper) is drawn again.
  std::erase_if(hidden_, [anchor](const engine::ObjectRef& r) {
    engine::Object* o = r.get();
    if (!o) return true;
    if (o->parent() == anchor) return false;
    SetDrawn(*o, true);
    return true;
  });
  const std::vector<engine::Object*>& items = anchor->children();
  for (size_t i = 0; i < items.size(); ++i) {
    int inColumn = Column > 0 ? static_cast<int>(i) % Column : static_cast<int>(i);
    bool on = inColumn < Drawn;
    SetDrawn(*items[i], on);
    // This runs every frame, so an item that is already listed must not be added again, or hidden_
    // would keep growing.
    if (!on && std::none_of(hidden_.begin(), hidden_.end(),
                            [&](const engine::ObjectRef& r) { return r.get() == items[i]; }))
      hidden_.emplace_back(items[i]);
  }
  engine::Object* tag = Tag.get();
  if (!tag) return;
  int n = count();
  bool capped = drawn() < n;
  if (tag->activeSelf() != capped) tag->SetActive(capped);
  if (!capped) return;
  // The tag follows the tallest drawn column: 23 items with Column 10 and Drawn 4 give a height of
  // 4 steps, 0.5 at the default Step.
  float top = static_cast<float>(std::min(Column > 0 ? std::min(n, Column) : n, Drawn)) * Step;
  tag->SetPosition(anchor->TransformPoint(engine::Vec3(0.0f, top, 0.0f)) + engine::Vec3(0.0f, Above, 0.0f));
  if (n != shown_)
    if (engine::Text* t = Count.get()) t->SetText(std::to_string(n));
  shown_ = n;
}
