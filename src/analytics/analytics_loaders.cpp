// Scene-data loaders of the analytics components (none has fields).
#include "analytics/facebook_manager.h"
#include "analytics/firebase_handler.h"
#include "analytics/game_analytics_manager.h"
#include "platform/scene_data.h"

void RegisterAnalyticsComponents(engine::SceneRegistry& r) {
  r.Component<GameAnalyticsManager>("GameAnalyticsManager");
  r.Component<FirebaseHandler>("FirebaseHandler");
  r.Component<FacebookManager>("FacebookManager");
}
