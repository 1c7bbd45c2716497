#pragma once

namespace tervane::content {

// Registers the scenes of the build list, in index order.
void RegisterScenes();

// The profile keeper every scene of the build carries: it loads the profile when the scene
// starts and saves it when the game is paused or quits.
void AddProfileKeeper();

}  // namespace tervane::content
