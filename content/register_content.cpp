/*
 * Runs the game's registration steps in one fixed sequence, starting with the layer names.
 */
#include "content/register_content.h"

#include "content/audio/game_sounds.h"
#include "content/audio_content.h"
#include "content/boot_scene.h"
#include "content/characters/character_looks.h"
#include "content/characters/humanoid_animations.h"
#include "content/levels/level_content.h"
#include "content/vehicle_content.h"
#include "foundation/util/game_layers.h"
#include "platform/core/layers.h"

namespace tervane::content {

// Ties each layer number to its name, so lookups by name agree with the constants.
void RegisterLayers() {
  engine::LayerMask::SetLayerName(kTrackLayer, kTrackLayerName);
  engine::LayerMask::SetLayerName(kGroundLayer, kGroundLayerName);
  engine::LayerMask::SetLayerName(kCarVolumeLayer, kCarVolumeLayerName);
}

void RegisterAllContent() {
  RegisterLayers();
  RegisterAudioContent();
  RegisterSoundContent();
  RegisterHumanoidAnimations();
  RegisterCharacterContent();
  RegisterVehicleContent();
  RegisterLevelContent();
  // Last, so layers, sounds, characters, vehicles and levels are all registered before the scenes.
  RegisterScenes();
}

}  // namespace tervane::content
