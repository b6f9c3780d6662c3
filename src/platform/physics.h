#pragma once
// Trigger volumes and the character mover (being built).
namespace engine {

class World;

class Physics {
 public:
  explicit Physics(World& world) : world_(world) {}
  void Step(float dt);  // frame step 2

 private:
  World& world_;
};

}  // namespace engine
