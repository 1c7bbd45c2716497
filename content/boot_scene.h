#pragma once

namespace tervane::content {

// Registers the scenes of the build list, in index order.
void RegisterScenes();

}  // namespace tervane::content
