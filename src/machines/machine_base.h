#pragma once
// What the five table families hold and do alike: the stored keys, restoring the locked or
// unlocked view, chip production on the piles, taking chips off them, and the bet-chip stack.
// Each family class adds its own differences (see the family headers).
#include <string>
#include <vector>

#include "machines/machine_ui_data.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "state/shared_types.h"

namespace engine {
class Image;
}

class MachineBase : public engine::Component {
 public:
  MachineNo MachineNoEnum = MachineNo::None;
  int BatCharge = 500;  // chips staked by one bet press at this table
  bool hasUnlockedMachine = true;
  engine::CompRef<engine::Image> UpgradeFill;  // progress of the next chip
  engine::ObjectRef ChipsFullOBJ;              // shown while the piles are full
  std::vector<ChipCollectData> ChipCollectDatas;
  engine::ObjectRef PlayPoint;
  engine::ObjectRef PriceUI;
  engine::ObjectRef LockOBJ;           // optional
  engine::ObjectRef ChipsCollect;      // optional: the pick-up spot
  engine::ObjectRef MachineUnlockOBJ;  // optional: the unlock pad
  std::vector<engine::ObjectRef> TableNPCs;
  engine::ObjectRef chipSpwnPoint;                // parent of the bet-chip stack
  std::vector<engine::ObjectRef> CollectedChips;  // the bet-chip stack, bottom first
  std::vector<engine::ObjectRef> Particles;
  bool isRolleteGameWin = true;

  // State of the running production pass (read by tests and the overlay).
  int chipCapacity = 0;
  float timeRemain = 0.0f;
  int currentChipCount = 0;

  static constexpr float kPileStep = 0.075f;   // height of one chip on a pile
  static constexpr float kBetStep = 0.05f;     // height of one chip on the bet-chip stack
  static constexpr int kHandOverAtOnce = 200;  // more bet chips than this go to the player untweened

  MiniGameType family() const { return family_; }
  // The stored keys, "{0}" filled with the machine's number.
  std::string UnlockKey() const;
  std::string TimeKey() const;
  std::string CapacityKey() const;

  // Stored levels, read on every use.
  int TimeLevel() const;
  int CapacityLevel() const;
  int StoredLevel(const std::string& key) const;

  // Restores the locked or unlocked view from the stored flag; an unlocked table produces.
  void Init();
  // Starts production (at most one production routine per table).
  virtual void GenerateChips();
  engine::Routine IEGenerateChips();
  // Removes and returns the top chip of the first pile that has one; none when all are empty.
  engine::Object* GetMachineChip();
  // Chips on the piles together.
  int ChipCount() const;

  // A round at this table: starts without blocking and ends by raising OnMiniGameComplete;
  // StopMachine ends it at once (and raises OnMiniGameComplete too).
  virtual void StartMiniGame() = 0;
  virtual void StopMachine() = 0;
  // Settles the stakes by isRolleteGameWin and shows the result on the betting panel.
  void ShowResult();
  // The win effects: shown one per frame, hidden again 3 s later.
  engine::Routine PlayParticles();
  // False from the moment the table has read the stakes for what it shows until the round ends:
  // a stake taken later would be settled without the table showing it, so bet presses are
  // refused then.
  bool AcceptsStakes() const { return !stakesRead_; }

  // The bet-chip stack.
  void AddChip(engine::Object* chip);
  void AddAllChipToPlayer();
  void ClearChips();

 protected:
  MachineBase(MiniGameType family, const char* keyStem, float producedChipScale);

  virtual int DefaultUnlockFlag() const = 0;
  // The family's part of Init, after the common pieces are shown or hidden.
  virtual void InitUnlocked() = 0;
  virtual void InitLocked() = 0;
  // What a locked table still costs, or -1 when it is not bought with money (its sign then
  // keeps showing the bet).
  virtual int LockedPrice() const { return -1; }
  // The sign over the table (the label under PriceUI): its own bet once open, its price while
  // locked, never what the template happened to say.
  void ShowSign();
  // Local height of bet chip n, or false to leave the chip where it is with no drop.
  virtual bool BetChipHeight(int n, float& y) const;

  // Reads the stakes for the shown outcome: whether the player's side is red (ties count as red
  // when tieIsRed) and the colour that comes up. From here on the table accepts no stakes.
  struct Outcome {
    bool playerRed;
    bool outcomeRed;
  };
  Outcome ReadOutcome(bool tieIsRed);
  // 1 s, or 0 when nothing was staked.
  static float RoundPause();
  // The round's end: stakes open again for the next round, and the panel closes.
  void CompleteRound();
  // The common end of a shown round: settle, the win effects, a pause, the bet chips to the
  // player (win) or off the table (loss), a longer pause; then the price label back if asked.
  engine::Routine SettleRound(bool showPriceUI);
  void HideParticles();
  void StartParticles();
  static bool LuckRoll();
  // The family's round sound (wheel, dice, card, hooves, engines) as the table starts showing it.
  void PlayRoundSound();

  void StartProduction();
  void LayProducedChip(float scale);
  std::string Key(const char* pattern) const;
  const std::vector<MachineUIData>* UpgradeTable() const;

 private:
  engine::Routine IEAddAllChipToPlayer(std::vector<engine::ObjectRef> chips);
  engine::Routine IEClearChips(std::vector<engine::ObjectRef> chips);
  void DropFromStack(const engine::ObjectRef& chip);

  MiniGameType family_;
  bool stakesRead_ = false;
  std::string keyStem_;
  float producedChipScale_;
  // Keys already made (pattern, table number, key): the store is asked every frame, the key made once.
  struct CachedKey {
    const char* pattern;
    MachineNo number;
    std::string key;
  };
  mutable std::vector<CachedKey> keys_;
};
