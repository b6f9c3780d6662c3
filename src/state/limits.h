#pragma once
// The six border objects of a movement area: left/right bound x, back/forward bound z,
// down/up bound y.
#include "platform/scene.h"

struct Limits {
  engine::ObjectRef leftBorder;
  engine::ObjectRef rightBorder;
  engine::ObjectRef forwardBorder;
  engine::ObjectRef backBorder;
  engine::ObjectRef upBorder;
  engine::ObjectRef downBorder;
};
