#pragma once
// The ground materials table: tyre friction, wheel damping, particles and sound per physic
// material. Loaded once by name; its first entry is the default ground.
#include <memory>
#include <vector>

#include "platform/assets/scriptable_object.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace tervane {

// What a wheel reads every step comes first: the material's id, the grip, the sound.
struct GroundMaterialFrictions {
  // The physic material's instance id, stamped on load; -1 without a material.
  int materialInstanceId = -1;
  float forwardStiffness = 1;
  float sidewaysStiffness = 1;
  // Slip above which the ground particles emit.
  float slip = 0.25f;
  // Wheel damping rate.
  float damp = 1;
  engine::Ref<engine::AudioClip> groundSound;
  engine::Ref<engine::GameObject> groundParticles;
  std::shared_ptr<engine::PhysicMaterial> groundMaterial;

  void Fields(engine::FieldVisitor& v) {
    v("forwardStiffness", forwardStiffness);
    v("sidewaysStiffness", sidewaysStiffness);
    v("slip", slip);
    v("damp", damp);
    v("groundParticles", groundParticles);
    v("groundSound", groundSound);
    v("materialInstanceId", materialInstanceId);
  }
};

class Dravo_GroundMaterials : public engine::ScriptableObject {
  ENGINE_ASSET(Dravo_GroundMaterials)
 public:
  static constexpr const char* kAssetName = "Dravo_GroundMaterials";

  // The asset, loaded on first use and cached; null when it is missing.
  static Dravo_GroundMaterials* Instance();

  std::vector<GroundMaterialFrictions> frictions;
  bool useTerrainSplatMapForGroundFrictions = false;
  std::shared_ptr<engine::PhysicMaterial> terrainPhysicMaterial;
  int terrainPhysicsMaterialInstanceId = -1;
  int terrainSplatMapIndex = 0;

  // On load: stamps every entry with its material's instance id.
  void OnEnable() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  static inline engine::Ref<Dravo_GroundMaterials> instance_;
};

}  // namespace tervane
