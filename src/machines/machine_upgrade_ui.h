#pragma once
// The scene's single table upgrade panel. For now it holds the upgrade table that chip
// production reads; the panel itself (sections, buy buttons, pop-in) joins it later.
#include <vector>

#include "machines/machine_ui_data.h"
#include "platform/scene.h"
#include "state/shared_types.h"

class MachineUpgradeUI : public engine::Component {
 public:
  std::vector<MachineUIData> MachineData;
  // Family of the machine the panel shows; set when the panel opens.
  MiniGameType gameType = MiniGameType::None;
};
