#include "analytics/firebase_handler.h"

#include <string>

#include "analytics/services.h"
#include "platform/world.h"

namespace {
void HandleCheckResult(engine::World* world, int status) {
  if (status == 0) {
    FirebaseHandler::isInit = true;
    world->log().Info("Init");
  } else {
    world->log().Write("Could not resolve all event service dependencies: status " + std::to_string(status));
  }
}
}  // namespace

void FirebaseHandler::Start() {
  auto svc = analytics::CurrentServices().events;
  if (!svc) return;
  readyFrame_ = analytics::CurrentServices().readyFrame;
  engine::World* w = &world();
  int64_t notBefore = readyFrame_;
#if defined(__EMSCRIPTEN__)
  // The browser build has no threads: the local check answers at once; its result still waits
  // in the main-thread queue for the ready frame.
  int status = svc->CheckDependencies();
  w->mainQueue().Post([w, status] { HandleCheckResult(w, status); }, notBefore);
#else
  check_ = std::thread([svc, w, notBefore] {
    int status = svc->CheckDependencies();
    w->mainQueue().Post([w, status] { HandleCheckResult(w, status); }, notBefore);
  });
#endif
}

void FirebaseHandler::Update() {
  // At a fixed ready frame the result must be queued before this frame's drain (which follows the
  // updates), however slowly the check thread was scheduled.
  if (readyFrame_ > 0 && check_.joinable() && world().time().frameCount >= readyFrame_) JoinCheck();
}

void FirebaseHandler::JoinCheck() {
  if (check_.joinable()) check_.join();
}
