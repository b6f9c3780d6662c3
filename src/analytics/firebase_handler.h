#pragma once
// Runs the event service's start-up check in the background and holds its ready flag. The result
// is handled on the main thread through the host's queue, at the services' ready frame when one
// is set (headless runs repeat exactly).
#include <thread>

#include "platform/scene.h"

class FirebaseHandler : public engine::Component {
 public:
  // Named events are sent only while this is true; decided anew at every start.
  static inline bool isInit = false;

  void Awake() override { isInit = false; }
  void Start() override;
  void Update() override;
  void OnDestroy() override { JoinCheck(); }
  ~FirebaseHandler() override { JoinCheck(); }

 private:
  void JoinCheck();
  std::thread check_;
  int64_t readyFrame_ = 0;
};
