// The game's component types register their scene-data loaders here as the subsystems land.
