/*
 * Show chains a fade-in, a delayed call and a fade-out that ends by hiding the object.
 */
#include "ui/toast.h"

#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"

Toast* Toast::Instance = nullptr;

void Toast::Awake() {
  Instance = this;
  gameObject().SetActive(false);
}

void Toast::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void Toast::Show(const std::string& text) {
  if (engine::Text* t = Label.get()) t->SetText(text);
  engine::Object& o = gameObject();
  engine::Tweens& tw = world().tweens();
  // A fade-out still running would otherwise hide the new message when it completes.
  tw.KillAll(&o);
  CancelInvoke("Fade Out");
  o.SetActive(true);
  engine::CompRef<engine::CanvasGroup> group = Group;
  auto setAlpha = [group](float a) {
    if (engine::CanvasGroup* g = group.get()) g->alpha = a;
  };
  float from = Group ? Group->alpha : 0.0f;
  tw.Value(o, from, 1.0f, kFade, setAlpha);
  // The wait includes the fade-in: with Seconds at 2, fading out starts at 2.25 s and ends at 2.5
  // s.
  Invoke("Fade Out", kFade + Seconds, [this, setAlpha] {
    engine::Object& self = gameObject();
    world().tweens().Value(self, 1.0f, 0.0f, kFade, setAlpha).OnComplete([this] {
      gameObject().SetActive(false);
    });
  });
}
