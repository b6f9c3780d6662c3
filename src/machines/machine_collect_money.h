#pragma once
// The small components of the chip areas: a table's pick-up spot, the mark of a chip lying on the
// floor, and a volume that runs scene-bound actions when the player walks in.
#include "platform/scene.h"
#include "platform/scene_event.h"
#include "state/shared_types.h"

class MachineBase;

// On a table's pick-up spot (tagged "MachineCollect"): hands out the chips of the family's table
// nearest to the player, one per call.
class MachineCollectMoney : public engine::Component {
 public:
  MiniGameType MiniGameTypeEnum = MiniGameType::None;

  // The table this spot serves now; none for a family outside 1 to 5 or without tables.
  MachineBase* Machine() const;
  // One chip taken off the table's piles, or none when they are empty.
  engine::Object* Execute();
};

// Marks a chip on the floor; the player picks it up by touching it.
class ChipsTrigger : public engine::Component {};

class ChipsCollectionTrigger : public engine::Component {
 public:
  engine::SceneEvent OnTriggerEntere;

  void InvokeEvent();
  void OnTriggerEnter(engine::Object& other) override;
};
