#pragma once
// A customer seated at a table: cheers or sulks every few seconds, each on its own clock.
#include "platform/animator.h"
#include "platform/scene.h"

class NPCSeat : public engine::Component {
 public:
  engine::CompRef<engine::Animator> animator;  // on the customer or among its children

  void Awake() override;
  void Start() override;
  void Init();
  void PlayIdelAnimation();
  void PlayWinAnimation();
  void PlayLoseAnimation();
};
