#pragma once
// A table's play point: standing on it arms a round, points the camera at the table, sets the
// round up and announces it; while the player stays, the next round follows 3 s after each one.
//
// States: Idle (nothing runs) -> Arming (Late) -> Running (CheckPlayer polls isCheck) -> Cooling
// (CheckPlayer's 3 s) -> Arming. Leaving, or the betting panel's close button, returns to Idle;
// a round a table is already playing runs on to its end.
#include "platform/routine.h"
#include "platform/scene.h"
#include "state/shared_types.h"

class MiniGameTrigger : public engine::Component {
 public:
  MiniGameType MiniGameTypeEnum = MiniGameType::None;
  bool isCheck = false;  // a round armed here is running (cleared by any round's completion)

  // Sets a round up at once, without the waits, the camera and the announcement.
  void PlayGame();

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Object& other) override;
  void OnTriggerExit(engine::Object& other) override;

  // Arming: end of frame, 0.5 s, the watch and the camera, end of frame, the set-up, end of
  // frame, the announcement.
  engine::Routine Late();
  // The replay watch: while a round runs, then 3 s, then Late again.
  engine::Routine CheckPlayer();

 private:
  void OnMiniGameComplete();
  void PointCamera();
};
