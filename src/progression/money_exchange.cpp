/*
 * Uses a value tween that changes nothing as a timer, tied to this object so one call cancels
 * every pending step.
 */
#include "progression/money_exchange.h"

#include "platform/tween.h"
#include "platform/world.h"

void MoneyExchange::StartExchange(std::function<void()> onComplete) {
  world().tweens().Value(gameObject(), 0.0f, 1.0f, StepSeconds, [](float) {}).OnComplete([onComplete] {
    if (onComplete) onComplete();
  });
}

void MoneyExchange::StopExchange() {
  world().tweens().KillAll(&gameObject());
}
