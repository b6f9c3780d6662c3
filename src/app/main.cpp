#include <cstdio>

#include "platform/world.h"

int main() {
  engine::World world;
  world.RunFrames(60);
  std::printf("casino: ran %lld frames\n", static_cast<long long>(world.time().frameCount));
  return 0;
}
