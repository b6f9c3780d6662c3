#include "ui/ui_animation.h"

#include <algorithm>
#include <vector>

#include "platform/tween.h"
#include "platform/world.h"

using engine::CompRef;
using engine::Ease;
using engine::ObjectRef;
using engine::Vec3;

namespace {

engine::Tweens& TweensOf(engine::Object& o) {
  return o.world().tweens();
}

// The scale an object rests at between animations. A call that starts while an earlier one is
// still scaling the same object starts from that resting scale, not from wherever the earlier
// one has got to: otherwise a quick double tap (or closing a panel that is still opening) would
// leave the button or panel smaller for good. An animation counts as running while one of its
// scale tweens is alive, so one whose tween was killed stops counting as surely as one that
// completed, and the next animation rests at wherever the object was left.
struct UIAnimationRest : engine::Component {
  Vec3 scale{1.0f};
  std::vector<engine::Tween> running;  // the live scale tween of each animation under way
  bool Running() {
    running.erase(
        std::remove_if(running.begin(), running.end(), [](const engine::Tween& t) { return !t.IsActive(); }),
        running.end());
    return !running.empty();
  }
};

UIAnimationRest& RestOf(engine::Object& o) {
  auto* rest = o.GetComponent<UIAnimationRest>();
  return rest ? *rest : o.AddComponent<UIAnimationRest>();
}

Vec3 BeginScale(engine::Object& o) {
  UIAnimationRest& rest = RestOf(o);
  if (!rest.Running()) rest.scale = o.localScale();
  return rest.scale;
}

// Each stage of an animation registers its scale tween; the animation runs while it lives.
engine::Tween Track(engine::Object& o, engine::Tween t) {
  RestOf(o).running.push_back(t);
  return t;
}

// Shows the panel from 0.7 of its scale, and fades its group in when asked.
void Open(engine::Object* target, engine::CanvasGroup* group, bool alpha, float time) {
  if (!target) return;
  Vec3 s = BeginScale(*target);
  target->SetLocalScale(s * 0.7f);
  target->SetActive(true);
  if (alpha && group) {
    group->alpha = 0.0f;
    TweensOf(group->gameObject()).Alpha(*group, 1.0f, time + 0.25f).SetEase(Ease::OutSine);
  }
  Track(*target, TweensOf(*target).Scale(*target, s, time).SetEase(Ease::OutQuint));
}

// Shrinks the button to `factor` and bounces it back, then runs `then`.
void PressBounce(engine::Button* button, float factor, float time, std::function<void()> then) {
  if (!button) return;
  engine::Object& o = button->gameObject();
  Vec3 start = BeginScale(o);
  ObjectRef ref = o;
  Track(o, TweensOf(o).Scale(o, start * factor, time).OnComplete([ref, start, time, then] {
    engine::Object* b = ref.get();
    if (!b) return;
    Track(*b, TweensOf(*b).Scale(*b, start, time).SetEase(Ease::OutBounce).OnComplete([then] {
      if (then) then();
    }));
  }));
}

}  // namespace

void UIAnimation::ButtonPressed(engine::Button* button, float time, std::function<void()> onCallback,
                                bool isBounce) {
  if (!button) return;
  engine::Object& o = button->gameObject();
  Vec3 start = BeginScale(o);
  CompRef<engine::Button> ref = button;
  button->interactable = false;
  auto finish = [ref, onCallback] {
    if (engine::Button* b = ref.get()) b->interactable = true;
    if (onCallback) onCallback();
  };
  Track(o, TweensOf(o).Scale(o, start * 0.85f, time).OnComplete([ref, start, time, isBounce, finish] {
    engine::Button* b = ref.get();
    if (!b) return;
    if (!isBounce) {
      finish();
      return;
    }
    engine::Object& bo = b->gameObject();
    Track(bo, TweensOf(bo).Scale(bo, start, time).SetEase(Ease::OutBounce).OnComplete(finish));
  }));
}

void UIAnimation::ButtonPressBounceToPanelOpen(engine::Button* button, engine::Object* targetObject,
                                               engine::CanvasGroup* canvasGroup, float buttonTime,
                                               float panelTime, bool isPanelAlpha) {
  ObjectRef target = targetObject;
  CompRef<engine::CanvasGroup> group = canvasGroup;
  PressBounce(button, 0.75f, buttonTime, [target, group, panelTime, isPanelAlpha] {
    Open(target.get(), group.get(), isPanelAlpha, panelTime);
  });
}

void UIAnimation::ButtonPressBounceToPanelOpenToClose(engine::Button* button, engine::Object* targetObject,
                                                      engine::Object* closePanel,
                                                      engine::CanvasGroup* canvasGroup, float buttonTime,
                                                      float panelTime, bool isPanelAlpha) {
  ObjectRef target = targetObject;
  ObjectRef close = closePanel;
  CompRef<engine::CanvasGroup> group = canvasGroup;
  PressBounce(button, 0.75f, buttonTime, [target, close, group, panelTime, isPanelAlpha] {
    if (engine::Object* c = close.get()) c->SetActive(false);
    Open(target.get(), group.get(), isPanelAlpha, panelTime);
  });
}

void UIAnimation::ButtonPressToPanelOpen(engine::Button* button, engine::Object* targetObject,
                                         engine::Object* closePanel, engine::CanvasGroup* canvasGroup,
                                         bool isPanelAlpha, float buttonTime, float panelTime) {
  if (!button) return;
  engine::Object& o = button->gameObject();
  Vec3 start = BeginScale(o);
  ObjectRef ref = o;
  ObjectRef target = targetObject;
  ObjectRef close = closePanel;
  CompRef<engine::CanvasGroup> group = canvasGroup;
  Track(o, TweensOf(o)
               .Scale(o, start * 0.6f, buttonTime)
               .SetEase(Ease::InQuint)
               .OnComplete([ref, start, target, close, group, panelTime, isPanelAlpha] {
                 if (engine::Object* c = close.get()) c->SetActive(false);
                 if (engine::Object* b = ref.get()) b->SetLocalScale(start);
                 Open(target.get(), group.get(), isPanelAlpha, panelTime);
               }));
}

void UIAnimation::OpenPanel(engine::Object* targetObject, engine::CanvasGroup* canvasGroup, bool isAlpha,
                            float time) {
  Open(targetObject, canvasGroup, isAlpha, time);
}

void UIAnimation::ClosePanelToClose(engine::Object* targetObject, engine::CanvasGroup* canvasGroup,
                                    float time) {
  if (!targetObject) return;
  engine::Object& o = *targetObject;
  Vec3 start = BeginScale(o);
  CompRef<engine::CanvasGroup> group = canvasGroup;
  if (canvasGroup) {
    canvasGroup->alpha = 1.0f;
    TweensOf(canvasGroup->gameObject())
        .Alpha(*canvasGroup, 0.0f, std::max(0.0f, time - 0.05f))
        .SetEase(Ease::InSine);
  }
  ObjectRef ref = o;
  Track(o, TweensOf(o).Scale(o, start * 0.7f, time).SetEase(Ease::InQuint).OnComplete([ref, start, group] {
    engine::Object* t = ref.get();
    if (!t) return;
    t->SetActive(false);
    t->SetLocalScale(start);
    if (engine::CanvasGroup* g = group.get()) g->alpha = 1.0f;
  }));
}
