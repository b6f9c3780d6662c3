#pragma once
// The developer overlay's view of the trigger volumes: translucent shapes where the physics
// sees them. Its own file because physics.h and camera.h both declare a Bounds.
namespace engine {
class World;
}
namespace render {
class Renderer;
}

namespace app {

// Triggers in green, solid colliders (walls, tables) in faint blue.
void DrawColliders(engine::World& world, render::Renderer& r);

}  // namespace app
