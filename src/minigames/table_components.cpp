/*
 * Animates bet buttons with scale tweens and runs a repeating callback as a coroutine, with
 * onStayRunning keeping it to one repeater at a time.
 */
#include "minigames/table_components.h"

#include <limits>

#include "platform/random.h"
#include "platform/tween.h"
#include "platform/world.h"

void CustomBatButton::OnEnable() {
  // Zero scale is set at once, so the button stays invisible through its random delay.
  gameObject().SetLocalScale(0.0f);
  float delay = world().random().Range(0.0f, 0.2f);
  world().tweens().Scale(gameObject(), 1.0f, 0.4f).SetEase(engine::Ease::OutBack).SetDelay(delay);
}

void CustomBatButton::PlayAnimation() {
  world().tweens().Scale(gameObject(), 1.1f, 0.2f).SetEase(engine::Ease::OutBack).OnComplete([this] {
    world().tweens().Scale(gameObject(), 1.0f, 0.15f);
  });
}

void StopState::StartOnStay(float step, std::function<void()> callBack) {
  if (onStayRunning) return;
  IEStopOnStayRef = StartCoroutine("IEStopOnStay", IEStopOnStay(step, std::move(callBack)));
  onStayRunning = true;
}

void StopState::StopOnStay() {
  StopCoroutine(IEStopOnStayRef);
  onStayRunning = false;
}

engine::Routine StopState::IEStopOnStay(float step, std::function<void()> callBack) {
  co_await engine::EndOfFrame{};
  // Practically endless: at a 0.1 s step the count lasts over six years, so StopOnStay normally
  // ends it.
  for (int i = 0; i < std::numeric_limits<int>::max(); ++i) {
    if (callBack) callBack();
    co_await engine::WaitSeconds{step};
  }
  onStayRunning = false;
}
