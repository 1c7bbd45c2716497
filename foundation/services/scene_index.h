#pragma once
// Build indices of the game's scenes.

namespace tervane {

class SceneIndex {
 public:
  static constexpr int garageSceneIndex = 0;
  static constexpr int trackSceneIndex = 1;
  static constexpr int freeStyleSceneIndex = 2;
  static constexpr int raceStyleSceneIndex = 3;
  static constexpr int flySceneIndex = 4;
  // The plug-in scene is the fly scene.
  static constexpr int pluginSceneIndex = 4;
};

}  // namespace tervane
