#pragma once
// The first minutes of play: a chain of hints, each with its target, advanced by what the player
// does; its fourth step brings the exchanger into play.
#include <vector>

#include "platform/scene.h"

class RolleteGameHandler;
class NextGoal;

class Tutorial : public engine::Component {
 public:
  static constexpr const char* Tutorial_Data = "Tutorial_Data";
  static constexpr const char* ExchangeComing = "ExchangeComing";
  static constexpr const char* Tutori6_Complete = "Tutori6_Complete";

  std::vector<engine::ObjectRef> Tutorial_1;    // the hint of each step
  std::vector<engine::ObjectRef> TutTrigger_1;  // the target of each step, same indices
  int triggerNo = 0;                            // the current step (not stored)
  engine::ObjectRef ChipsPopUp;
  engine::ObjectRef PlayPopUp;
  engine::ObjectRef Tutori6;  // the lobby hint
  engine::CompRef<RolleteGameHandler> rolleteHandler;
  // The steps ended by buying roulette One and by the first table round. Those events happen
  // whatever step is current (table One's start-up after a restart, a round played before the
  // chips were picked up), so they only end their own step and never skip another.
  int TableStep = 0;
  int RoundStep = 2;
  // The step that picks up chips: the round step leads back to it while the player holds fewer
  // chips than a bet at table One (brushing through the spot can leave too few to play).
  int PickUpStep = 1;

  void Start() override;
  void Update() override;
  // The step whose hint and target show: the current one, or the pick-up step led back to.
  int ShownStep() const { return leadBack_ ? PickUpStep : triggerNo; }
  // While a panel is open the banner, the pop-ups and the targets' beacons and arrows step aside
  // (the banner's text would show between the bet buttons and through the result card).
  void LateUpdate() override;
  bool HiddenUnderPanel() const { return hiddenUnderPanel_; }

  bool Finished() const;
  // Moves the tutorial on by one step.
  void IncreaseTrigger();
  // Moves it on only when `step` is the current step.
  void IncreaseTriggerAt(int step);
  // Roulette One bought (or found bought at start), and a table round's panel closed.
  void TableBought() { IncreaseTriggerAt(TableStep); }
  void RoundClosed() { IncreaseTriggerAt(RoundStep); }
  // The lobby hint: shown once, when the lobby opens; closed by its volume ("Tut6").
  void OpenTutori6();
  void CloseTutori6();

  // Scheduled by IncreaseTrigger.
  void DisableChipPopUP();
  void DisablePlayPopUp();
  // Ends the short step it was scheduled for, when that step is still current.
  void Disable();

 private:
  void StartTutorial();
  void ShowStep(int step, bool shown);

  void LeadBack(bool on);

  int disableStep_ = -1;
  bool leadBack_ = false;
  bool hiddenUnderPanel_ = false;
};

// A pointer on the floor beside the player, turned toward the current tutorial target while that
// target is out of the camera's view (or under the counters or the banner), so a player who
// wandered off finds the way back; after the tutorial, toward the next-goal card's pad while the
// card shows. Hidden once the target can be seen, between steps and under an open panel.
class HintCompass : public engine::Component {
 public:
  engine::CompRef<Tutorial> tutorial;
  engine::ObjectRef Player;
  engine::ObjectRef Pointer;           // shown, placed and turned; its +z points at the target
  engine::CompRef<NextGoal> nextGoal;  // optional: the target once the tutorial is done
  float Distance = 1.3f;               // metres from the player's feet toward the target
  // The part of the view (0..1 across, 0..1 up) that counts as seen: the top bar and the hint
  // banner cover the rest.
  engine::Vec2 ViewMin{0.05f, 0.22f}, ViewMax{0.95f, 0.9f};

  void LateUpdate() override;
  // The target the pointer would turn to (none between steps, and after the tutorial none but
  // the next goal's pad).
  engine::Object* Target() const;
};

// A pointer over a tutorial target: bounces up and down while shown, so it catches the eye from
// across the hall.
class HintArrow : public engine::Component {
 public:
  float Height = 0.5f;  // how far it rises, metres
  float Period = 0.9f;  // one bounce up and down, seconds

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float baseY_ = 0.0f;
};
