#pragma once
// The track scene's manager. Its statics carry the mode and level indices from one scene to the
// next and live for the process.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "modes/tervane_mode.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace tervane {

class CarVolumeCheckPoint;
class Dravo_CarController;

class TrackGamePlay : public engine::Component {
  ENGINE_COMPONENT(TrackGamePlay)
 public:
  // The states the waiting characters dance, in their first order.
  static constexpr std::array<const char*, 8> kDanceAnimationStates = {
      "YmcaDance", "Victory", "SnakeHipHopDance", "ChickenDance",
      "Happy",     "Excited", "Clapping",         "Cheering"};

  static TervaneMode mode;
  // 0-based indices into the level catalogue's lists.
  static int trackLevelIndex;
  static int rampLevelIndex;
  static int freeLevelIndex;
  // Shuffled in place by the track mode, so its order carries over from level to level.
  static std::vector<std::string> danceAnimationStateNames;

  // Per-car lateral offset from the course centre, by car index.
  std::vector<float> latteralOffetAIList;
  // The last checkpoint each AI car crossed (none before its first); the key is never read
  // through.
  std::unordered_map<const Dravo_CarController*, engine::Ref<CarVolumeCheckPoint>>
      carAICheckpointDict;

  bool IsTrackMode() const { return mode == TervaneMode::Track; }
};

}  // namespace tervane
