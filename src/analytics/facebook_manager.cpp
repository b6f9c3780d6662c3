/*
 * Reports an activation when the service finishes initialising and again on each resume, through a
 * pause subscription held from Awake to OnDestroy.
 */
#include "analytics/facebook_manager.h"

#include "analytics/services.h"
#include "platform/world.h"

void FacebookManager::Activate() {
  auto& svc = analytics::CurrentServices().activation;
  // A resume before initialisation has finished is dropped here; Init's callback reports the
  // activation instead.
  if (svc && svc->IsInitialized()) svc->ActivateApp();
}

void FacebookManager::Awake() {
  world().onPause.Subscribe(this, &FacebookManager::OnPauseChanged);
  subscribed_ = true;
  if (auto svc = analytics::CurrentServices().activation) svc->Init([] { Activate(); });
}

void FacebookManager::OnDestroy() {
  if (subscribed_) world().onPause.Unsubscribe(this, &FacebookManager::OnPauseChanged);
  subscribed_ = false;
}

void FacebookManager::OnPauseChanged(bool paused) {
  if (!paused) Activate();
}
