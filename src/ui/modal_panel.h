#pragma once
// Marks a panel that takes the player's attention while shown (the shop, the betting and upgrade
// panels, settings, name, the screens around play): hints and goal cards keep out of its way
// and hide while any is shown. Put it on the object that is shown exactly while the panel is open.
#include "platform/scene.h"

class ModalPanel : public engine::Component {
 public:
  // True while a marked panel of the world is shown.
  static bool AnyShown(engine::World& world);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }
};
