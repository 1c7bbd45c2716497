// The level catalogue, level records, spawn layouts and reward tables against hand-computed
// values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/assets/asset_manager.h"
#include "modes/spawn_position_platform.h"
#include "modes/spawn_position_ramp.h"
#include "modes/track_common_data.h"
#include "modes/track_data_manager.h"
#include "modes/track_level.h"
#include "modes/track_reward.h"
#include "platform/assets/asset_catalogue.h"
#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "world/car_volume_check_point.h"
#include "world/ocean_collison.h"
#include "world/ocean_rendering.h"

namespace tervane::testing {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Velmora::AssetManagement::AssetManager;

// Every test starts with an empty asset catalogue and a running engine, so templates registered by
// one test cannot answer a lookup in the next.
class LevelCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capture starts before the engine does. The empty-list test later searches the captured lines
    // for its message.
    engine::Log::StartCapture();
    engine::Engine::Init();
    engine::AssetCatalogue::ClearCatalogue();
  }
  void TearDown() override { engine::Engine::Shutdown(); }

  // A catalogue whose track list holds `count` small level templates named "level_i".
  TrackDataManager Catalogue(int count) {
    // Each level gets a template in the asset catalogue and a reference in the manager's list,
    // added in the same pass. List index i therefore always means "level_i", which the clamp test
    // relies on.
    TrackDataManager catalogue;
    for (int i = 0; i < count; ++i) {
      std::string name = "level_" + std::to_string(i);
      // The factory runs later, when a level is loaded, so it holds its own copy of the name. A
      // reference would dangle once this loop step ends.
      engine::AssetCatalogue::RegisterTemplate("", name, [name] {
        GameObject* root = GameObject::CreateTemplate(name);
        root->AddComponent<TrackLevel>();
        return root;
      });
      catalogue.trackLevelReferences.emplace_back(engine::AssetCatalogue::GuidOf(name));
    }
    return catalogue;
  }

  // Runs the engine until the handle is done, with a limit of 30 so that a stuck load ends the
  // wait. The result tells three outcomes apart: an empty string for no object, "?" for an object
  // without a TrackLevel, and otherwise the object's name.
  static std::string Loaded(TrackDataManager::LevelHandle& handle) {
    engine::Engine::RunUntil([&] { return handle.IsDone(); }, 30);
    GameObject* go = handle.Result();
    return go ? go->GetComponent<TrackLevel>() ? go->name() : "?" : "";
  }
};

// ---- reward tables --------------------------------------------------------------------------

TEST_F(LevelCatalogueTest, RewardTablesClampTheLevelNumber) {
  // The getter is a function pointer, so the tables of both classes go through one loop.
  struct Case {
    int (*get)(int);
    int level;
    int cash;
  };
  // Levels count from 1, and numbers outside the table take its nearest end: -5 and 0 pay the same
  // 200 as level 1, while 16 and 400 pay the same 1000 as level 15. The last three rows read the
  // tables through TrackReward.
  const Case cases[] = {
      {TrackCommonData::GetRewardCashForLevel, -5, 200},
      {TrackCommonData::GetRewardCashForLevel, 0, 200},
      {TrackCommonData::GetRewardCashForLevel, 1, 200},
      {TrackCommonData::GetRewardCashForLevel, 3, 350},
      {TrackCommonData::GetRewardCashForLevel, 15, 1000},
      {TrackCommonData::GetRewardCashForLevel, 16, 1000},
      {TrackCommonData::GetRewardCashForLevel, 400, 1000},
      {TrackCommonData::GetRewardCashForLevelFree, 1, 300},
      {TrackCommonData::GetRewardCashForLevelFree, 2, 350},
      {TrackCommonData::GetRewardCashForLevelFree, 15, 1000},
      {TrackCommonData::GetRewardCashForLevelFree, 99, 1000},
      {TrackCommonData::GetRewardCashForLevelRace, 0, 300},
      {TrackCommonData::GetRewardCashForLevelRace, 8, 650},
      {TrackReward::GetRewardCashForLevel, 9, 650},
      {TrackReward::GetRewardCashForLevelFree, 4, 450},
      {TrackReward::GetRewardCashForLevelRace, 20, 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(c.get(c.level), c.cash) << "level " << c.level;
  // The free table must rise by 50 a step. With 300 at level 1, level 15 comes to 300 + 14 * 50 =
  // 1000, which agrees with the row above. The index starts at 1 because each entry is compared
  // with the one before it.
  for (size_t i = 1; i < TrackCommonData::rewardCashPoolFree.size(); ++i)
    EXPECT_EQ(TrackCommonData::rewardCashPoolFree[i] - TrackCommonData::rewardCashPoolFree[i - 1],
              50);
}

// ---- spawn layouts --------------------------------------------------------------------------

// A layout point at (10, 0, 5) turned to face +X: F = +X, R = -Z.
template <class Layout>
Layout* PlaceLayout() {
  // The point is both moved and turned, so a layout that left out the position or the rotation
  // would miss the expected values.
  GameObject* go = GameObject::Create("spawn");
  go->transform()->SetPositionAndRotation(Vector3(10, 0, 5), engine::Quat::Euler(0, 90, 0));
  return go->AddComponent<Layout>();
}

// Compares by distance, so one tolerance of 1e-4 covers all three axes together, and prints both
// points on failure.
void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
  EXPECT_LT(engine::Vec3::Distance(a, b), 1e-4f)
      << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
      << ", " << b.z << ")";
}

// The expected points are worked out by hand from the layout's fields instead of calling its own
// helpers, so a change to the spacing or the facing shows up here.
TEST_F(LevelCatalogueTest, PlatformLayoutRowsTheCharactersAndArcsTheCars) {
  auto* layout = PlaceLayout<SpawnPositionPlatform>();
  // Radius 10 less back offset 2 puts the arc's centre 8 ahead of P, at x = 10 + 8 = 18.
  layout->carPlaceRadius = 10;
  layout->carBackOffset = 2;
  layout->carSpacingAngle = 10;
  std::vector<Vector3> chars, cars;
  std::vector<Quaternion> charRot, carRot;
  // The first count is for the cars and the second for the characters: six cars and four
  // characters.
  layout->GetPoint(chars, charRot, cars, carRot, 6, 4);

  // Characters 24 m behind P, at +3, +1, -1, -3 along R (R is -Z here).
  ASSERT_EQ(chars.size(), 4u);
  // Four characters 2 m apart and centred on P reach (4 - 1) / 2 * 2 = 3 m to either side.
  const float alongR[] = {3, 1, -1, -3};
  for (int i = 0; i < 4; ++i) {
    // R is -Z, so an offset along R is subtracted from z: character 0, at +3, stands at (-14, 0,
    // 2).
    ExpectNear(chars[i], Vector3(10 - 24, 0, 5 - alongR[i]), "character " + std::to_string(i));
    EXPECT_NEAR(engine::Quat::Angle(charRot[i], engine::Quat::Euler(0, 90, 0)), 0, 0.01f);
  }

  // Cars on an arc of radius 10 round C = P + F * 8, turned -25 .. +25 degrees, facing C.
  ASSERT_EQ(cars.size(), 6u);
  const Vector3 centre(18, 0, 5);
  // Car i turns by (i - 2.5) * 10 degrees, which keeps six cars symmetric about F: car 0 gives -25
  // and car 5 gives +25.
  const float turns[] = {-25, -15, -5, 5, 15, 25};
  for (int i = 0; i < 6; ++i) {
    const std::string what = "car " + std::to_string(i);
    EXPECT_NEAR(engine::Quat::Angle(carRot[i], engine::Quat::Euler(0, 90 + turns[i], 0)), 0, 0.01f)
        << what;
    EXPECT_NEAR(engine::Vec3::Distance(cars[i], centre), 10, 1e-4f) << what;
    // Going ten units along the car's own forward must end at the centre. This ties position and
    // rotation together, which the separate angle and distance checks do not.
    ExpectNear(cars[i] + (carRot[i] * engine::Vec3::forward) * 10.0f, centre, what);
  }
  // The middle of the arc lies carBackOffset behind P: cars 2 and 3 stand either side of it.
  ExpectNear((cars[2] + cars[3]) * 0.5f, Vector3(18 - 10 * std::cos(5 * 3.14159265f / 180), 0, 5),
             "arc middle");
  // The first cars, turned left towards the centre, stand on the right-hand side (R is -Z).
  EXPECT_LT(cars[0].z, cars[2].z);
  // Car 2 stands at z = 5 - 10 * sin(5 degrees), about 4.13, and car 0 at 5 - 10 * sin(25
  // degrees), about 0.77, so the first cars lie furthest towards -Z.
  EXPECT_LT(cars[2].z, 5);

  // The vectors still hold the earlier points here, so this also checks that GetPoint replaces
  // their contents and does not append to them.
  layout->GetPoint(chars, charRot, cars, carRot, 0, 0);
  EXPECT_TRUE(cars.empty());
  EXPECT_TRUE(chars.empty());
}

// Cars fill the rows in pairs, one on each side, and the first four slots also give a character
// its place beside the car.
TEST_F(LevelCatalogueTest, RampLayoutFillsTwoColumnsAndSeatsFourCharacters) {
  auto* layout = PlaceLayout<SpawnPositionRamp>();
  layout->carHorizontalPadding = 3;
  layout->carVerticalPadding = 6;
  layout->carBackOffset = 1;
  layout->characterHorizontalOffset = 2;
  layout->characterVerticalOffset = 0.5f;
  std::vector<Vector3> chars, cars;
  std::vector<Quaternion> charRot, carRot;
  // Nine characters are asked for on purpose: the layout has seats for four, and the size check
  // below expects the rest to be dropped.
  layout->GetPoint(chars, charRot, cars, carRot, 6, 9);

  // Rows 0, 0, 1, 1, 2, 2 on sides +, -, +, -, +, -; R is -Z and F is +X.
  ASSERT_EQ(cars.size(), 6u);
  const int rows[] = {0, 0, 1, 1, 2, 2};
  const float sides[] = {1, -1, 1, -1, 1, -1};
  for (int i = 0; i < 6; ++i) {
    // Row n stands 6 * n + 1 behind P. Car 5, in row 2 on side -1, comes to x = 10 - 13 = -3 and z
    // = 5 + 3 = 8.
    ExpectNear(cars[i], Vector3(10 - (6 * rows[i] + 1), 0, 5 - 3 * sides[i]),
               "car " + std::to_string(i));
    EXPECT_NEAR(engine::Quat::Angle(carRot[i], engine::Quat::Euler(0, 90, 0)), 0, 0.01f);
  }
  // Only the first four cars get a character, towards the middle of the pair.
  ASSERT_EQ(chars.size(), 4u);
  // Car 0 is at (9, 0, 2), so its character stands at (8.5, 0, 4). Car 1 is at z = 8, so its
  // character stands at z = 6. Both move 2 towards the middle line at z = 5.
  for (int i = 0; i < 4; ++i)
    ExpectNear(chars[i], cars[i] - Vector3(0.5f, 0, 0) + Vector3(0, 0, 2 * sides[i]),
               "character " + std::to_string(i));

  // With fewer cars the characters still stand at their slots.
  std::vector<Vector3> fewCars;
  // The single car goes into its own vector, because the six places in cars are still needed as
  // the reference for character 3.
  layout->GetPoint(chars, charRot, fewCars, carRot, 1, 4);
  ASSERT_EQ(fewCars.size(), 1u);
  ASSERT_EQ(chars.size(), 4u);
  // Car 3 would be at (3, 0, 8), so its character belongs at (2.5, 0, 6) even though only one car
  // was placed.
  ExpectNear(chars[3], cars[3] - Vector3(0.5f, 0, 0) - Vector3(0, 0, 2), "character 3 alone");
}

// ---- catalogue ------------------------------------------------------------------------------

TEST_F(LevelCatalogueTest, GetTrackLevelClampsTheIndexIntoTheList) {
  // With three levels the valid indices are 0 to 2.
  TrackDataManager catalogue = Catalogue(3);
  struct Case {
    int level;
    const char* expected;
  };
  // Index -3 falls back to the first level and 7 to the last. The "(Clone)" suffix shows that the
  // handle gives an instance and not the template itself.
  for (Case c : {Case{-3, "level_0(Clone)"}, Case{1, "level_1(Clone)"}, Case{2, "level_2(Clone)"},
                 Case{7, "level_2(Clone)"}}) {
    TrackDataManager::LevelHandle handle;
    catalogue.GetTrackLevel(c.level, handle);
    EXPECT_EQ(Loaded(handle), c.expected) << c.level;
  }
  // A second request for a loaded level gives its instance at once, at the origin.
  TrackDataManager::LevelHandle again;
  // Level 1 was loaded in the loop above. No frame runs between this request and the check, so the
  // handle has to be done when the call returns.
  EXPECT_TRUE(catalogue.GetTrackLevel(1, again));
  ASSERT_TRUE(again.IsDone());
  EXPECT_EQ(again.Result()->transform()->position(), Vector3(0));
  // Without a parent the instance stands on its own in the scene, so its position is also its
  // world position.
  EXPECT_EQ(again.Result()->transform()->parent(), nullptr);
}

// An empty list leaves no index to clamp to. The request must then return false and still fill in
// the handle, with a failed status and no result.
TEST_F(LevelCatalogueTest, EmptyListsLogAndGiveAFailedHandle) {
  TrackDataManager catalogue;
  TrackDataManager::LevelHandle handle;
  EXPECT_FALSE(catalogue.GetRampLevel(0, handle));
  // The handle is done without a frame having run, so a caller that waits for IsDone does not wait
  // for ever.
  ASSERT_TRUE(handle.IsDone());
  EXPECT_EQ(handle.Status(), engine::AsyncOperationStatus::Failed);
  EXPECT_EQ(handle.Result(), nullptr);
  bool logged = false;
  for (const auto& line : engine::Log::Captured())
    logged |= line.text.find("no ramp levels") != std::string::npos;
  EXPECT_TRUE(logged);

  // The typed variant, whose handle asks for a component and not a game object, has to fail in the
  // same way.
  AssetManager::Handle<TrackLevel> free;
  EXPECT_FALSE(catalogue.GetFreeLevel<TrackLevel>(2, free));
  EXPECT_EQ(free.Status(), engine::AsyncOperationStatus::Failed);
}

// The three levels stand for the three states an entry can be in: loaded, still loading and never
// requested. Only the first two may report an unload.
TEST_F(LevelCatalogueTest, UnloadAllAssetsUnloadsLoadedAndLoadingLevelsOnly) {
  TrackDataManager catalogue = Catalogue(3);
  TrackDataManager::LevelHandle first, second;
  catalogue.GetTrackLevel(0, first);
  ASSERT_EQ(Loaded(first), "level_0(Clone)");
  catalogue.GetTrackLevel(1, second);  // still loading
  ASSERT_TRUE(AssetManager::IsLoading(catalogue.trackLevelReferences[1]));

  std::vector<std::string> unloaded;
  // The handler writes to a local vector, so it is removed by its token before that vector goes
  // out of scope.
  auto token =
      AssetManager::OnAssetUnloaded.Add([&](const std::string& key) { unloaded.push_back(key); });
  // The Ref is taken before the unload, while the handle still gives the instance. It reads as
  // false once the object is destroyed, and the last check uses that.
  engine::Ref<GameObject> instance = first.Result();
  catalogue.UnloadAllAssets();
  AssetManager::OnAssetUnloaded.Remove(token);

  EXPECT_EQ(unloaded.size(), 2u);  // level_2 was never asked for
  EXPECT_FALSE(AssetManager::IsLoaded(catalogue.trackLevelReferences[0]));
  EXPECT_FALSE(AssetManager::IsLoading(catalogue.trackLevelReferences[1]));
  // The instance is checked after a frame has run, so the test does not demand that it goes within
  // the unload call itself.
  engine::Engine::RunFrames(1);
  EXPECT_FALSE(instance);
}

// ---- level root -----------------------------------------------------------------------------

TEST_F(LevelCatalogueTest, TrackLevelFindsItsPartsByStructure) {
  // Before any field is set, the lookups give an empty optional, null pointers and an empty path.
  // A level without these parts is therefore valid.
  GameObject* root = GameObject::CreateTemplate("level");
  auto* level = root->AddComponent<TrackLevel>();
  EXPECT_FALSE(level->GetCheckPoints().has_value());
  EXPECT_EQ(level->GetOceanRendering(), nullptr);
  EXPECT_EQ(level->GetOceanCollision(), nullptr);
  EXPECT_TRUE(level->points().empty());

  GameObject* rings = GameObject::Create("CheckPoints", root->transform());
  GameObject::Create("ring 0", rings->transform())->AddComponent<CarVolumeCheckPoint>();
  // The sign stands between the rings so that a skipped child would shift ring 1 from index 2 to
  // index 1.
  GameObject::Create("sign", rings->transform());
  GameObject::Create("ring 1", rings->transform())->AddComponent<CarVolumeCheckPoint>();
  level->checkPoint = rings->transform();
  GameObject* ocean = GameObject::Create("Ocean", root->transform());
  // The ocean gets one child only, so the rendering lookup succeeds on the same object where the
  // collision lookup finds nothing.
  GameObject::Create("render", ocean->transform())->AddComponent<OceanRendering>();
  level->ocean = ocean->transform();
  level->followPoints = std::make_shared<const std::vector<FollowPoint>>(3);

  // An instance's parts are the instance's own; the path is shared, not copied.
  GameObject* copy = engine::Instantiate(root);
  auto* instance = copy->GetComponent<TrackLevel>();
  auto list = instance->GetCheckPoints();
  ASSERT_TRUE(list.has_value());
  // The list has one entry per child, the sign included, so callers must test an entry before they
  // use it.
  ASSERT_EQ(list->size(), 3u);
  EXPECT_TRUE((*list)[0]);
  EXPECT_FALSE((*list)[1]);  // a child without a checkpoint gives an empty entry
  EXPECT_EQ((*list)[2]->gameObject()->name(), "ring 1");
  // The way up from ring 0 leads through the copied "CheckPoints" object to the copy. This shows
  // that the checkPoint field was pointed at the instance's own child when the template was
  // cloned.
  EXPECT_EQ((*list)[0]->transform()->parent()->parent(), copy->transform());
  ASSERT_NE(instance->GetOceanRendering(), nullptr);
  EXPECT_EQ(instance->GetOceanRendering()->transform()->root(), copy->transform());
  EXPECT_EQ(instance->GetOceanCollision(), nullptr);  // no child 1
  // Comparing the shared pointers tests for the same vector, not merely for equal points.
  EXPECT_EQ(instance->followPoints, level->followPoints);
}

}  // namespace
}  // namespace tervane::testing
