#pragma once
// The on-foot session on a level's start platform: the level loads from the catalogue, the cars
// park on the start layout and the five characters, loaded through the catalogue's references,
// wait at their spawn points under the on-foot camera.
//
// Played (a window): the first character is yours, walked with WASD (Shift runs) or the on-screen
// joystick, the view dragged around it with the mouse or a finger; a fall off the platform hands
// it to its ragdoll, and two seconds later it stands at its spawn point again. Scripted
// (headless): one after another each character walks to a parked car's door and the run prints
// each walk.
#include <string>
#include <vector>

#include "character/tps_config.h"
#include "character/tps_controller.h"
#include "content/levels/level_builder.h"
#include "foundation/assets/asset_manager.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/types.h"
#include "platform/ui/joystick.h"
#include "vehicles/cameras/tps_camera.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane {
class TrackLevel;
}  // namespace tervane

namespace tervane::content {

class OnFootSession : public engine::Component {
  ENGINE_COMPONENT(OnFootSession)
 public:
  static constexpr int kCarSlots = 6;
  // After a fall the played character stands at its spawn point again this much later.
  static constexpr float kRespawnSeconds = 2;

  LevelKind kind = LevelKind::Track;
  int index = 0;
  bool scripted = true;

  // One scripted walk as it ended.
  struct Walk {
    std::string actorId;
    std::string carId;
    engine::Vector3 standPoint{0, 0, 0};
    engine::Vector3 standForward{0, 0, 1};
    engine::Vector3 endPosition{0, 0, 0};
    engine::Vector3 endForward{0, 0, 1};
    float seconds = 0;
  };
  const std::vector<Walk>& walks() const { return walks_; }
  bool ready() const { return stage_ == Stage::Playing; }
  const std::vector<engine::Ref<TPSConfig>>& characters() const { return characters_; }
  const std::vector<engine::Ref<Dravo_CarController>>& cars() const { return cars_; }
  TPSController* playedCharacter() const;
  TPSCamera* camera() const { return camera_.get(); }

  void Start() override;
  void Update() override;

 private:
  enum class Stage { LoadingLevel, LoadingCharacters, Playing };

  void OnLevelLoaded();
  void ParkCars();
  void LoadCharacters();
  void OnCharactersLoaded();
  void StartNextWalk();
  void ReportWalk();
  void PlayStep();
  void BuildControls();
  void Respawn();

  Stage stage_ = Stage::LoadingLevel;
  Velmora::AssetManagement::AssetManager::Handle<engine::GameObject> levelLoad_;
  std::vector<Velmora::AssetManagement::AssetManager::Handle<TPSConfig>> characterLoads_;
  engine::Ref<TrackLevel> level_;
  std::vector<engine::Vector3> spawnPositions_;
  std::vector<engine::Quaternion> spawnRotations_;
  std::vector<engine::Ref<Dravo_CarController>> cars_;
  std::vector<engine::Ref<TPSConfig>> characters_;
  engine::Ref<TPSCamera> camera_;
  std::vector<Walk> walks_;
  int walking_ = -1;
  float walkStart_ = 0;
  float nextReport_ = 0;
  engine::Ref<engine::Joystick> joystick_;
  float fallenFor_ = 0;
};

}  // namespace tervane::content
