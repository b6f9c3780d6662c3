#include "platform/tween.h"

namespace engine {

void Tweens::Advance(float) { (void)world_; }
void Tweens::KillAll(Object*) {}

}  // namespace engine
