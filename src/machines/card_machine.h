#pragma once
// A card table: bought on its pad. A round draws the card: it rises, slides toward the player
// while flipping over and shows a face of the colour that came up, then returns home.
#include <vector>

#include "machines/payable_machine.h"
#include "platform/look.h"

class CardMachine : public PayableMachine {
 public:
  engine::ObjectRef CardTrans;                 // the card that is drawn (a renderer of 3 slots)
  std::vector<engine::Material> CardTextures;  // faces: [1] when red comes up, [0] when black
  engine::Vec3 originalPos{0.0f};              // the card's home, recorded once

  CardMachine();

  void EnableTable() { ShowMachineOBJ(true); }
  void DisableTable() { ShowMachineOBJ(false); }

  void Start() override;
  void StartMiniGame() override;
  void StopMachine() override;
  engine::Routine TrackGame();
  engine::Routine StartCard();

 protected:
  void InitUnlocked() override;
  void InitLocked() override;

 private:
  void RecordHome();
  bool hasHome_ = false;
};
