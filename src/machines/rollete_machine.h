#pragma once
// A roulette table. Differences from the other families: tables other than One are payable only
// once the first exchanger is open; its own collider follows the lock; larger produced chips;
// table One lays five starter chips in the very first game; the bet-chip stack restarts from the
// bottom at 50 chips and stops growing at 100. A round spins the wheel and drops the ball into a
// pocket of the colour that comes up; the first three rounds of a game are wins.
#include <vector>

#include "machines/payable_machine.h"

class RolleteMachine : public PayableMachine {
 public:
  static constexpr const char* FirstTutTime = "FirstTutTime";
  static constexpr int kStarterChips = 5;
  static constexpr float kStarterChipScale = 1.75f;
  static constexpr const char* IS_WIN = "IS_WIN";
  static constexpr int kForcedWins = 3;
  static constexpr float kBallOrbit = 0.95f;  // the ball's radius about the pivot (local z)

  engine::ObjectRef CasinoRounder;     // the wheel
  engine::ObjectRef RoundCenterTrans;  // the pivot that carries the ball
  engine::ObjectRef BallTrans;         // the ball, placed on the pivot
  engine::ObjectRef Ball;              // the ball, moved in the world when it drops
  std::vector<engine::ObjectRef> RedPoints;
  std::vector<engine::ObjectRef> BlackPoints;
  float RotateSpeed = 0.0f;  // degrees per second
  float ballSpeed = 300.0f;  // degrees per second
  float roulletePlay = 3.0f;

  RolleteMachine();

  void EnableCasino() { ShowMachineOBJ(true); }
  void DisableCasino() { ShowMachineOBJ(false); }
  void GenerateChips() override;

  void Start() override;
  void StartMiniGame() override;
  void StopMachine() override;
  engine::Routine TrackGame();
  engine::Routine RotateRandomWheel();
  void SlowDownRoullete();
  engine::Routine SetBallFinal();
  static float getAngle(const engine::Object& rotTarget);
  engine::Object* CheckWinLose();

 protected:
  bool CanTakePayment() const override;
  void OnUnlocking() override;
  void InitUnlocked() override;
  void InitLocked() override;
  bool BetChipHeight(int n, float& y) const override;

 private:
  void SetOwnCollider(bool enabled);
};
