/*
 * Spawns a burst of UI coins, one per frame, that pop up at a start point and fly to the target
 * widget. Awake finds the canvas, Start works out both end points in canvas space, and CoinAnimate
 * then launches bursts from those stored points. Each coin runs a chain of tweens, scale then
 * move, and the last arrival of a burst raises the completion events.
 */
#include "ui/coin_animation.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/input.h"
#include "platform/tween.h"
#include "platform/world.h"

using engine::Vec2;
using engine::Vec3;

void CoinAnimation::Awake() {
  if (!canvas) canvas = world().FindFirst<engine::Canvas>(false);
}

void CoinAnimation::Start() {
  float height = static_cast<float>(engine::Screen::Of(world()).height);
  // Replaces any startPosition set earlier. A screen 1920 high gives 300 - 960 = -660; an odd
  // height is cut toward zero.
  startPosition = Vec2(0.0f, std::trunc(300.0f - height / 2.0f));
  // The target in the canvas's own space, as an anchored position from the canvas centre.
  engine::Canvas* c = canvas.get();
  engine::Object* end = EndPosition.get();
  // Without a canvas or a target, endPosition keeps the value it had.
  if (!c || !end) return;
  engine::RectTransform* canvasRect = c->gameObject().GetComponent<engine::RectTransform>();
  if (auto* endRect = end->GetComponent<engine::RectTransform>(); endRect && canvasRect) {
    Vec2 local(0.0f);
    if (engine::ScreenPointToLocalPoint(*canvasRect, endRect->screenPosition(), &local))
      endPosition = local - canvasRect->rect().center();
  } else {
    // A target that is no UI element is converted through the canvas transform, and its depth is
    // dropped.
    Vec3 p = c->gameObject().InverseTransformPoint(end->position());
    endPosition = Vec2(p.x, p.y);
  }
}

void CoinAnimation::CoinAnimate(float duration) {
  StartCoroutine(isRandomPosition ? "IECoinAnimationRandom" : "IECoinAnimation",
                 IECoinAnimation(duration, isRandomPosition));
}

engine::Routine CoinAnimation::IECoinAnimation(float duration, bool scattered) {
  // Each burst counts its own arrivals, so overlapping bursts each complete once.
  auto arrived = std::make_shared<int>(0);
  // Fixed for the whole burst: arrivals are compared with this number, so a later change of
  // coinCount must not reach it. A count of 0 spawns nothing and raises no completion.
  const int count = coinCount;
  for (int i = 0; i < count; ++i) {
    engine::Canvas* c = canvas.get();
    // Leaving early means arrivals can't reach count, so this burst does not report completion.
    if (!coin || !c) co_return;
    engine::World& w = world();
    engine::Object& o = w.Spawn(*coin, &c->gameObject());
    auto* rect = o.GetComponent<engine::RectTransform>();
    if (!rect) rect = &o.AddComponent<engine::RectTransform>();
    // Both end points are measured from the canvas centre, so the coin must be anchored there
    // whatever its template says.
    rect->SetAnchors(Vec2(0.5f), Vec2(0.5f));
    Vec2 at = startPosition;
    if (scattered) {
      at.x += w.random().Range(-150.0f, 150.0f);
      at.y += w.random().Range(-150.0f, 150.0f);
    }
    rect->anchoredPosition = at;
    // The template's scale is read before it is zeroed, since the pop grows to 1.1 times that
    // size.
    Vec3 s = o.localScale();
    o.SetLocalScale(Vec3(0.0f));
    engine::CompRef<engine::RectTransform> r = rect;
    engine::CompRef<CoinAnimation> self = this;
    Vec2 to = endPosition;
    w.tweens()
        .Scale(o, Vec3(s.x * 1.1f, s.y * 1.1f, 0.0f), 0.2f)
        .OnComplete([r, self, to, duration, scattered, arrived, count] {
          engine::RectTransform* rt = r.get();
          if (!rt) return;
          engine::World& world = rt->world();
          float d = duration;
          if (scattered) d += world.random().Range(-0.1f, 0.05f);
          // The scatter can push a short flight below zero: 0.05 with a roll of -0.1 gives -0.05,
          // which becomes 0.
          engine::Tween move = world.tweens().AnchorPos(*rt, to, std::max(0.0f, d));
          if (scattered) move.SetDelay(0.5f);
          move.OnComplete([r, self, arrived, count] {
            engine::RectTransform* arrivedRect = r.get();
            if (!arrivedRect) return;
            arrivedRect->world().Destroy(&arrivedRect->gameObject(), 0.05);
            // Only the arrival that brings the counter to count goes on, the 11th by default.
            if (++*arrived != count) return;
            // The component may be gone by now; the static event is raised all the same.
            if (CoinAnimation* ca = self.get()) ca->OnCoinAnimationComplete.Invoke();
            OnCoinAnimationCompleteEvent.Raise();
          });
        });
    co_await engine::EndOfFrame{};
  }
}
