#pragma once
// An object's own see-through amount. The renderer multiplies the alpha of this object's own look
// (its meshes, sprites, figure) by `alpha`; children are not affected — a panel group (ui.h) is
// what fades a whole subtree. Objects without a Fade draw opaque. Tweens::Alpha(Object&) adds one
// when it is missing.
#include "platform/scene.h"

namespace engine {

class Fade : public Component {
 public:
  float alpha = 1.0f;
};

// The alpha to draw obj's own look with (1 without a Fade).
inline float OwnAlpha(const Object& obj) {
  const Fade* f = obj.GetComponent<Fade>();
  return f ? f->alpha : 1.0f;
}

}  // namespace engine
