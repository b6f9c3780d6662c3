#include <cstdio>
#include <string>
#include <vector>

#include "platform/world.h"
#if CASINO_WINDOW
#include "app/window/window_host.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  engine::World world;
#if CASINO_WINDOW
  bool headless = false;
  for (const auto& a : args) headless = headless || a == "--headless";
  if (!headless) {
    app::WindowOptions options;
    std::string error;
    if (!app::ParseWindowArgs(args, options, &error)) {
      std::fprintf(stderr, "casino: %s\n", error.c_str());
      return 2;
    }
    return app::RunWindowHost(world, options);
  }
#endif
  world.RunFrames(60);
  std::printf("casino: ran %lld frames\n", static_cast<long long>(world.time().frameCount));
  return 0;
}
