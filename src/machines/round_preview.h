#pragma once
// Plays rounds at one table by itself, for looking at a table's round in a preview scene
// (casino --render-scene): opens the table, stakes, starts a round after `delay` and again
// `every` seconds after each start; or freezes the first round `hold` seconds in, for a still.
#include "platform/scene.h"

class RoundPreview : public engine::Component {
 public:
  engine::ObjectRef table;
  float delay = 0.5f;
  float every = 0.0f;  // 0: one round
  int red = 0;
  int black = 0;
  float hold = 0.0f;  // 0: play on

  void Awake() override;
  void Start() override;

 private:
  void Play();
  void Hold(engine::Object& o);
};
