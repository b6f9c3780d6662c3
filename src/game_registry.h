#pragma once
// Every component type of the game, for the scene data.
#include "platform/scene_data.h"

// The game's subsystems, each from its own Register function (see game_registry.cpp).
void RegisterGameComponents(engine::SceneRegistry& registry);

// The platform's and the game's types together: what a scene of the casino needs.
void RegisterAllComponents(engine::SceneRegistry& registry);

// Puts every process-wide hub of the game (instances, flags) back to its
// starting value; run by the engine whenever a world is made while no other is alive.
void ResetGameHubs();

// Subscribes analytics, the UI manager and the player's interaction to the events the saved state
// raises (money and chips added, upgrades paid, levels raised, bet chips spawned); part of ResetGameHubs.
void ConnectStateListeners();
