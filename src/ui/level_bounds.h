#pragma once
// The player's movement area: clamps positions into the box the border objects mark.
#include <vector>

#include "platform/scene.h"
#include "state/limits.h"

class LevelBounds : public engine::Component {
 public:
  std::vector<engine::ObjectRef> limiters;
  Limits allLimits;

  // Clamps x between the left and right borders, y between down and up, z between back and
  // forward. An axis whose border object is missing is left as it is.
  engine::Vec3 GivePosition(engine::Vec3 currentPos) const;
  // A random x and z inside the borders (both ends included), keeping worldPos.y.
  engine::Vec3 GiveRandomWorld(engine::Vec3 worldPos) const;
  // The centre of the smallest box holding every limiter (the origin when there are none).
  engine::Vec3 GetCenterPos() const;
};
