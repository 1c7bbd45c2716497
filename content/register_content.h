#pragma once

namespace tervane::content {

// Names the game's layers.
void RegisterLayers();
// Everything the game loads by name, its layers and its scenes, registered once at start-up.
void RegisterAllContent();

}  // namespace tervane::content
