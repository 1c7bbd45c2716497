#include "modes/track_game_play.h"
#include "vehicles/dravo_car_controller.h"
#include "world/car_volume_check_point.h"

namespace tervane {

void Dravo_CarController::AICrossCheckPoint(CarVolumeCheckPoint* checkPoint) {
  if (trackGameplay) trackGameplay->carAICheckpointDict[this] = checkPoint;
}

// The AI drivers do not race yet: a fallen AI car is not put back on the course and stays
// where it came down.
void Dravo_CarController::RespawnAI() {}

}  // namespace tervane
