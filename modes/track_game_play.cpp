/*
 * Defines the statics that outlive a scene, with Track and index 0 as the starting choice.
 */
#include "modes/track_game_play.h"

namespace tervane {

TervaneMode TrackGamePlay::mode = TervaneMode::Track;
int TrackGamePlay::trackLevelIndex = 0;
int TrackGamePlay::rampLevelIndex = 0;
int TrackGamePlay::freeLevelIndex = 0;
// Copied out of the constexpr array because shuffling needs a mutable list.
std::vector<std::string> TrackGamePlay::danceAnimationStateNames(kDanceAnimationStates.begin(),
                                                                 kDanceAnimationStates.end());

}  // namespace tervane
