#pragma once
// What a level looks like around its road: the sky, the sun, fog and ambient light, the ground
// or the sea, the platforms' dress, the start gate and the props in the landscape.
#include "content/levels/level_builder.h"
#include "content/road/road_mesh.h"
#include "content/road/road_spline.h"
#include "modes/spawn_position.h"
#include "platform/core/component.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace engine {
class GameObject;
class Light;
class Transform;
}  // namespace engine

namespace tervane::content {

// Sets the level's fog and ambient light while the level is in the scene.
class LevelAtmosphere : public engine::Component {
  ENGINE_COMPONENT(LevelAtmosphere)
 public:
  engine::Color fogColor{0.78f, 0.87f, 0.95f};
  float fogStart = 150;
  float fogEnd = 600;
  engine::Color ambientSky{0.55f, 0.65f, 0.8f};
  engine::Color ambientEquator{0.45f, 0.48f, 0.52f};
  engine::Color ambientGround{0.3f, 0.28f, 0.25f};

  void OnEnable() override;
  void Fields(engine::FieldVisitor& v) override;
};

// The shared materials and shapes of one level's pieces (made once per level build, so nothing
// outlives the engine).
struct LevelMaterials {
  LevelMaterials();
  engine::MaterialPtr vertexColor;
  // A plain lit colour (materials are made once per colour).
  engine::MaterialPtr Lit(const engine::Color& color);
  engine::MeshPtr box, trunk, crown, rock, buoyFloat, buoyPost, dome;

 private:
  std::vector<std::pair<engine::Color, engine::MaterialPtr>> lit_;
};

// Entry `index` of the car's ground-material table (0 asphalt, 1 grass), clamped; none without
// the table.
std::shared_ptr<engine::PhysicMaterial> GroundMaterial(size_t index);
RoadPalette PaletteOf(const LevelLook& look);
engine::MaterialPtr BuildSky(const LevelLook& look);
engine::Light* BuildSun(engine::Transform* root, const LevelLook& look);
void BuildAtmosphere(engine::GameObject* root, const LevelLook& look);
// Draws a platform's deck (the object marks its top centre).
void DressPlatform(engine::GameObject* deck, const engine::Vector3& size, LevelMaterials& m,
                   const engine::Color& top, const engine::Color& side, bool chequered);
// White bays where the cars park and round marks where the characters wait.
void PaintStartMarkings(engine::Transform* platform, const SpawnPosition& layout, LevelMaterials& m,
                        const LevelLook& look);
// An arch over the start line.
void BuildStartGate(engine::Transform* root, const engine::Vector3& at, float width,
                    LevelMaterials& m, const LevelLook& look);
// Grass or sand under a track level (with its collider), the sea under a ramp level; props
// scattered clear of the road.
void BuildLandscape(const LevelDesign& design, const RoadSpline& spline, engine::Transform* root,
                    LevelMaterials& m);

}  // namespace tervane::content
