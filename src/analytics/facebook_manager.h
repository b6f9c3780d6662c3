#pragma once
// Starts the app-activation service and tells it whenever the app becomes active.
#include "platform/scene.h"

class FacebookManager : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnPauseChanged(bool paused);
  static void Activate();
  bool subscribed_ = false;
};
