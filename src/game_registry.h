#pragma once
// Every component type of the game, for the scene data.
#include "platform/scene_data.h"

// The game's subsystems, each from its own Register function (see game_registry.cpp).
void RegisterGameComponents(engine::SceneRegistry& registry);

// The platform's and the game's types together: what a scene of the casino needs.
void RegisterAllComponents(engine::SceneRegistry& registry);
