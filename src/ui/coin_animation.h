#pragma once
// A burst of coins flying across the canvas to a target widget (the money counter, say).
#include "platform/events.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/scene_event.h"
#include "platform/ui.h"

class CoinAnimation : public engine::Component {
 public:
  // Raised with each burst's last arrival, right after OnCoinAnimationComplete.
  static inline engine::Event<> OnCoinAnimationCompleteEvent;

  bool isRandomPosition = true;
  int coinCount = 11;
  engine::TemplateRef coin;                // one coin (a UI element)
  engine::ObjectRef EndPosition;           // where the coins fly to
  engine::CompRef<engine::Canvas> canvas;  // the first canvas of the scene when not set
  engine::Vec2 startPosition{0.0f};
  engine::Vec2 endPosition{0.0f};
  engine::SceneEvent OnCoinAnimationComplete;

  void CoinAnimate(float duration);

  void Awake() override;
  void Start() override;

 private:
  engine::Routine IECoinAnimation(float duration, bool scattered);
};
