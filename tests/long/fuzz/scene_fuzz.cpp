// The scene loader on any text: it must refuse with a SceneError or build, never crash, hang or
// exhaust memory. Includes are read from the folder in $CASINO_FUZZ_ASSETS (the game's assets).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game_registry.h"
#include "platform/scene_data.h"
#include "platform/world.h"

namespace {
const engine::SceneRegistry& Registry() {
  static engine::SceneRegistry r = [] {
    engine::SceneRegistry reg;
    RegisterAllComponents(reg);
    return reg;
  }();
  return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string assets =
      std::getenv("CASINO_FUZZ_ASSETS") ? std::getenv("CASINO_FUZZ_ASSETS") : "";
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::World world;
  engine::SceneLoader loader(world, Registry(), assets);
  try {
    loader.LoadString(text, "fuzz.json");
    // A scene that loads also runs: its components' hooks see the fields it gave them.
    world.RunFrames(2);
    for (const std::string& name : loader.TemplateNames()) {
      try {
        if (engine::TemplateRef t = loader.FindTemplate(name)) world.Spawn(*t, nullptr);
      } catch (const engine::SceneError&) {
      }
    }
    world.RunFrames(1);
  } catch (const engine::SceneError&) {
  }
  return 0;
}
