#pragma once
// Paces the exchanger: each chip-to-money step runs 0.1 s after it is handed over, unless the
// player leaves first.
#include <functional>

#include "platform/scene.h"

class MoneyExchange : public engine::Component {
 public:
  static constexpr float StepSeconds = 0.1f;

  void StartExchange(std::function<void()> onComplete);
  // Cancels every pending step: their callbacks never run.
  void StopExchange();
};
