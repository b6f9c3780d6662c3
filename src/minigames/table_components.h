#pragma once
// Small components of the table scenes: a bet button's pop-in and press bounce, an empty round
// marker, and a repeater that calls back at a fixed step until stopped.
#include <functional>

#include "platform/routine.h"
#include "platform/scene.h"

class CustomBatButton : public engine::Component {
 public:
  // Pops in from nothing after a random delay of up to 0.2 s, so buttons shown together differ.
  void OnEnable() override;
  void PlayAnimation();
};

class TableRound : public engine::Component {};

class StopState : public engine::Component {
 public:
  engine::RoutineHandle IEStopOnStayRef;
  bool onStayRunning = false;

  // Calls callBack every step seconds (first at the end of this frame) unless already running.
  void StartOnStay(float step, std::function<void()> callBack);
  void StopOnStay();

  engine::Routine IEStopOnStay(float step, std::function<void()> callBack);
};
