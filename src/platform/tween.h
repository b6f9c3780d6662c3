#pragma once
// Tween service (being built): every tween is bound to an object and dies with it.
#include <cstddef>

namespace engine {

class World;
class Object;

class Tweens {
 public:
  explicit Tweens(World& world) : world_(world) {}
  void Advance(float dt);  // frame step 5
  void KillAll(Object* obj);
  size_t Count() const { return 0; }

 private:
  World& world_;
};

}  // namespace engine
