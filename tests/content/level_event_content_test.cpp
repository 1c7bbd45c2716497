// What every level template carries for its events and its rendering: checkpoints on plain road
// in course order with their ring, sign and road; a landing platform whose finish volume predicts
// the landing on at least one level; a ramp level's armed kill planes and win camera point; the
// level's shadows applied while it is loaded; tinted tree crowns; props culled past the fog.
#include <gtest/gtest.h>

#include <set>

#include "content/levels/level_designs.h"
#include "content/levels/level_events.h"
#include "content/levels/level_rendering.h"
#include "content/levels/level_scenery.h"
#include "content/road/road_geometry.h"
#include "platform/core/transform.h"
#include "platform/math/vector_math.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/render/renderer.h"
#include "tests/content/level_fixture.h"
#include "world/car_volume_check_point.h"
#include "world/car_volume_win.h"
#include "world/fallout_plane.h"
#include "world/landing_platform.h"
#include "world/ramp_mode_complete_trigger.h"
#include "world/rendering/camera_culling_distances.h"
#include "world/rendering/material_color_control.h"

namespace tervane::testing {
namespace {

using content::LevelDesign;
using content::LevelKind;

class LevelEventContentTest : public ::testing::Test, protected LevelFixture {
 protected:
  void SetUp() override { StartEngine(); }
  // The quality settings are static and outlive a test, so they are reset here. Otherwise the
  // shadow distance one test sets would carry over into the next.
  void TearDown() override {
    engine::QualitySettings::Reset();
    StopEngine();
  }
};

TEST_F(LevelEventContentTest, TrackLevelsHaveRingsOnPlainRoadAndAFinishOnTheGoal) {
  // Counts the levels whose finish predicts the landing, for the check after the loop.
  int predicting = 0;
  int index = 0;
  for (const LevelDesign& design : content::TrackLevelDesigns()) {
    SCOPED_TRACE(design.name);
    // The distances are worked out from the design alone and then give the number of checkpoints
    // expected in the loaded level.
    const content::RoadSpline spline = content::LevelSpline(design);
    const std::vector<float> at = content::CheckPointDistances(spline);
    ASSERT_EQ(at.size(), std::size(content::kCheckPointShares));
    for (size_t i = 0; i < at.size(); ++i) {
      EXPECT_EQ(spline.FrameAt(at[i]).profile, content::RoadProfile::Flat);
      // Strictly increasing, so two checkpoints at the same distance fail as well.
      if (i > 0) {
        EXPECT_GT(at[i], at[i - 1]);
      }
    }

    // The index advances in step with the designs, which pairs each design with the level of the
    // same position in its list.
    TrackLevel* level = Load(LevelKind::Track, index++);
    ASSERT_NE(level, nullptr);
    const auto checkPoints = level->GetCheckPoints();
    // The result can be empty, as it is on ramp levels, so it is tested before it is dereferenced.
    ASSERT_TRUE(checkPoints);
    ASSERT_EQ(checkPoints->size(), at.size());
    for (size_t i = 0; i < at.size(); ++i) {
      CarVolumeCheckPoint* cp = (*checkPoints)[i].get();
      ASSERT_NE(cp, nullptr);
      EXPECT_TRUE(cp->ringRenderer && cp->signRenderer);
      // Seated on the road piece under it: a ray down from above the ring meets it.
      ASSERT_TRUE(cp->raycastCollider);
      engine::RaycastHit hit;
      const engine::Vector3 above = cp->transform()->position() + engine::Vector3(0, 3, 0);
      // The ray starts 3 above the checkpoint and is 6 long, so it ends 3 below it. Only the
      // checkpoint's own collider is asked, so another road piece in the way can't make this pass.
      EXPECT_TRUE(cp->raycastCollider->Raycast(engine::Ray(above, -engine::Vec3::up), hit, 6));
    }
    LandingPlatform* platform = level->landingPlatform.get();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->particleFXs.size(), 4u);
    auto* win = platform->GetComponentInChildren<CarVolumeWin>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->transform()->parent()->parent(), platform->transform())
        << "the finish volume finds its platform as its grandparent";
    // The collider must be present exactly when the design asks for prediction: a stray one fails
    // just like a missing one.
    EXPECT_EQ(win->predictCollider != nullptr, design.predictLanding);
    predicting += design.predictLanding;
    EXPECT_FALSE(level->falloutGroup);
  }
  // Without this, the loop would also pass if no design used prediction at all.
  EXPECT_GE(predicting, 1);
}

TEST_F(LevelEventContentTest, RampLevelsHaveArmedKillPlanesUnderTheCourseAndAWinCamera) {
  int index = 0;
  for (const LevelDesign& design : content::RampLevelDesigns()) {
    SCOPED_TRACE(design.name);
    TrackLevel* level = Load(LevelKind::Ramp, index++);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->falloutGroup);
    const engine::Transform* group = level->falloutGroup->transform();
    // An empty group would let the loop below pass without checking anything.
    ASSERT_GT(group->childCount(), 0);
    for (int i = 0; i < group->childCount(); ++i)
      EXPECT_NE(group->GetChild(i)->gameObject()->GetComponent<FalloutPlane>(), nullptr);
    // The height is read from the group's first child, and every path point must lie more than 5
    // above it. With that plane at -20, a point at -14 passes and one at -15 fails.
    const float lowest = level->falloutGroup->transform()->GetChild(0)->position().y;
    for (const FollowPoint& p : level->points()) EXPECT_GT(p.position.y, lowest + 5);

    RampModeCompleteTrigger* trigger = level->completeTrigger.get();
    ASSERT_NE(trigger, nullptr);
    ASSERT_TRUE(trigger->cameraPoint);
    // The camera point looks at the goal platform it stands beside.
    const engine::Vector3 eye = trigger->cameraPoint->position();
    // The trigger's parent supplies the goal position, so the check depends on the trigger being a
    // direct child of the platform.
    const engine::Vector3 goal = trigger->transform()->parent()->position();
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.99 allows
    // the camera to aim about 8 degrees off.
    EXPECT_GT(
        engine::Vec3::Dot(trigger->cameraPoint->forward(), engine::Vec3::Normalize(goal - eye)),
        0.99f);
    // Checkpoints and the landing platform belong to track levels; a ramp level has to leave both
    // unset.
    EXPECT_FALSE(level->GetCheckPoints());
    EXPECT_FALSE(level->landingPlatform);
  }
}

TEST_F(LevelEventContentTest, LevelsApplyTheirShadowsTintTheirTreesAndCullPropsPastTheFog) {
  // A recognisable value set before loading, so that the end of the test can tell whether it was
  // restored.
  engine::QualitySettings::shadowDistance = 33;
  TrackLevel* level = Load(LevelKind::Track, 0);
  ASSERT_NE(level, nullptr);
  auto* asset =
      engine::Resources::Load<content::LevelShadowSettings>(content::kLevelShadowSettingsName);
  ASSERT_NE(asset, nullptr);
  EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance, asset->settings.distance);
  EXPECT_EQ(engine::QualitySettings::shadows, asset->settings.quality);

  // Tree crowns: one shared material, each its own green through its block.
  const auto tints = level->GetComponentsInChildren<MaterialColorControl>();
  // Also keeps the checks on the crowns below from passing on an empty list.
  ASSERT_GT(tints.size(), 20u);
  std::set<const engine::Material*> materials;
  // Sets drop duplicates, so their sizes give the number of distinct materials and greens among
  // all crowns.
  std::set<float> greens;
  // A frame runs before the property blocks are read, so the components get an update first.
  engine::Engine::RunFrames(1);
  for (MaterialColorControl* tint : tints) {
    engine::Renderer* crown = tint->renderers.at(0).get();
    EXPECT_EQ(crown->gameObject()->layer(), content::kPropsLayer);
    materials.insert(crown->sharedMaterial().get());
    engine::MaterialPropertyBlock block;
    crown->GetPropertyBlock(block, 0);
    // The block read back from the renderer must hold the component's own colour, which shows that
    // the tint reached the renderer and not just the field.
    EXPECT_EQ(block.GetColor("_Color"), tint->color);
    greens.insert(tint->color.g);
  }
  EXPECT_EQ(materials.size(), 1u);
  // Greens may repeat between trees, so this asks for more than ten different ones and not one per
  // tree.
  EXPECT_GT(greens.size(), 10u);

  auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  content::CullLevelProps(*camera, *level);
  engine::Engine::RunFrames(1);
  const auto* atmosphere = level->GetComponent<content::LevelAtmosphere>();
  // All 32 layers are checked, so a distance set on any layer besides the props also fails.
  for (int layer = 0; layer < 32; ++layer)
    EXPECT_FLOAT_EQ(camera->layerCullDistances[layer],
                    layer == content::kPropsLayer ? atmosphere->fogEnd : 0)
        << layer;

  // Leaving the level puts the previous shadows back.
  engine::DestroyImmediate(level->gameObject());
  // DestroyImmediate doesn't wait for the end of a frame, so the old distance is expected back
  // without running one.
  EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance, 33);
}

}  // namespace
}  // namespace tervane::testing
