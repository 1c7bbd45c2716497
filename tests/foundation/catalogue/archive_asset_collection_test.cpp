// The content catalogue's lookups and its counts against the saved profile, on a small catalogue
// of the test's own.
#include "foundation/catalogue/archive_asset_collection.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/catalogue/game_utility.h"
#include "foundation/profile/user_data.h"
#include "platform/assets/resources.h"
#include "platform/math/random.h"
#include "tests/foundation/foundation_engine_fixture.h"
#include "vehicles/car_customize_keeper.h"

namespace tervane::testing {
namespace {

// The order matters: a fresh profile owns the first four, so car_13 and car_14 are the two still
// missing, and the count and random-car tests below rest on that split.
const std::vector<std::string> kSixCars{"car_9", "car_10", "car_11", "car_12", "car_13", "car_14"};

// Gives the record an id that differs from the template's name, so the stamping test can tell an
// overwritten record from an untouched one: car_9 starts out as stale_car_9.
engine::GameObject* CarTemplate(const std::string& id) {
  engine::GameObject* go = engine::GameObject::CreateTemplate(id);
  auto* keeper = go->AddComponent<CarCustomizeKeeper>();
  // What an editor may have left in the record; the catalogue overwrites it.
  keeper->property->carId = "stale_" + id;
  return go;
}

class CatalogueTest : public FoundationEngineTest {
 protected:
  void SetUp() override {
    FoundationEngineTest::SetUp();
    for (const auto& id : kSixCars)
      engine::Resources::RegisterTemplate(id, [id] { return CarTemplate(id); });
    for (const char* id : {"Wheel_01", "Wheel_09"})
      engine::Resources::RegisterTemplate(id,
                                          [id] { return engine::GameObject::CreateTemplate(id); });
    // The factory loads the templates registered above, so those registrations have to be in place
    // before the catalogue is first asked for. Being a factory, it can also build a second
    // catalogue after everything has been unloaded.
    engine::Resources::RegisterAsset(ArchiveAssetCollection::kAssetName, [] {
      auto c = std::make_unique<ArchiveAssetCollection>();
      for (const auto& id : kSixCars) c->cars.emplace_back(engine::Resources::LoadTemplate(id));
      for (const char* id : {"Wheel_01", "Wheel_09"})
        c->wheels.emplace_back(engine::Resources::LoadTemplate(id));
      for (const char* id : {"decal_a", "decal_b"}) {
        auto decal = engine::Texture2D::Create(4, 4);
        decal->name = id;
        c->decals.push_back(decal);
      }
      // Only the first element spells out std::pair; the braced ones take their type from it. The
      // rows give a starter, a character with an advert price of 3, and one that is neither.
      for (auto [id, ads] : {std::pair{"TPS_Spider", 0}, {"TPS_Chimp", 3}, {"TPS_New", 0}}) {
        ActorData1 actor;
        actor.actorId = id;
        actor.priceAds = ads;
        c->actorDatas.push_back(actor);
      }
      return c;
    });
    // A fresh profile: the four default cars and the three starting characters.
    UserData::current = std::make_shared<UserData>();
    UserData::current->carData.AfterLoad();
    UserData::current->actorData.AfterLoad();
  }
  void TearDown() override {
    UserData::current.reset();
    FoundationEngineTest::TearDown();
  }
  static ArchiveAssetCollection& Catalogue() { return *ArchiveAssetCollection::Instance(); }
  static std::vector<std::string>& Owned() { return UserData::current->carData.carIds; }
};

TEST_F(CatalogueTest, LinedUpCarCountFollowsTheCarsStillMissing) {
  ASSERT_EQ(Owned().size(), 4u);
  struct Case {
    std::vector<std::string> owned;
    int missing;
    int maxSelected;
  };
  // In the first three rows the line-up is the six catalogue cars less the missing ones: 6 - 2 =
  // 4, 6 - 1 = 5 and 6 - 0 = 6. The last row keeps a missing count of 2 but expects the constant
  // instead.
  const Case cases[] = {
      {{"car_9", "car_10", "car_11", "car_12"}, 2, 4},
      {{"car_9", "car_10", "car_11", "car_12", "car_13"}, 1, 5},
      {kSixCars, 0, 6},
      // Owning none of the catalogue's cars gives the full line-up, not 6 - 2.
      {{"car_99"}, 2, CarData::maxSelectedCarCount},
  };
  for (const Case& c : cases) {
    Owned() = c.owned;
    EXPECT_EQ(Catalogue().CountMissingCar(), c.missing) << c.owned.size() << " owned";
    EXPECT_EQ(Catalogue().GetMaxSelectedCar(), c.maxSelected) << c.owned.size() << " owned";
  }
}

TEST_F(CatalogueTest, RandomLockedCarIsNeitherOwnedNorExcepted) {
  std::set<std::string> seen;
  for (int seed = 0; seed < 20; ++seed) {
    engine::Random::InitState(seed);
    std::optional<std::string> id = Catalogue().GetRandomCar({});
    ASSERT_TRUE(id.has_value());
    seen.insert(*id);
    // With car_13 excepted, car_14 is the sole candidate left, so the result can be checked
    // exactly whatever the seed.
    engine::GameObject* car = Catalogue().GetRamdomLockCar({"car_13"});
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), "car_14");
  }
  // Never an owned car (the shuffle never leaves the first candidate first).
  for (const std::string& id : seen) EXPECT_TRUE(id == "car_13" || id == "car_14") << id;

  // Excepting both missing cars leaves no candidate: the id lookup answers with an empty optional,
  // the object lookup with null.
  EXPECT_FALSE(Catalogue().GetRandomCar({"car_13", "car_14"}).has_value());
  EXPECT_EQ(Catalogue().GetRamdomLockCar({"car_13", "car_14"}), nullptr);
}

// Names are compared with case, and a miss shows as null from object lookups and -1 from index
// lookups. Indexes follow the order in which SetUp filled the lists, so Wheel_09 and decal_b are
// both 1.
TEST_F(CatalogueTest, LookupsMatchNamesExactly) {
  ArchiveAssetCollection& c = Catalogue();
  ASSERT_NE(c.GetCars("car_11"), nullptr);
  EXPECT_EQ(c.GetCars("car_11")->name(), "car_11");
  EXPECT_EQ(c.GetCars("Car_11"), nullptr);
  EXPECT_EQ(c.GetCars(""), nullptr);
  EXPECT_EQ(c.GetTrucks("car_11"), nullptr);
  EXPECT_EQ(c.GetWheelIndex("Wheel_09"), 1);
  EXPECT_EQ(c.GetWheelIndex("Wheel_99"), -1);
  EXPECT_EQ(c.GetWheelIndex("wheel_01"), -1);
  EXPECT_EQ(c.GetWheels("Wheel_09"), c.wheels[1].get());
  EXPECT_EQ(c.GetDecalIndex("decal_b"), 1);
  EXPECT_EQ(c.GetDecal("decal_b"), c.decals[1]);
  EXPECT_EQ(c.GetDecalIndex("Decal_b"), -1);
  EXPECT_EQ(c.GetDecal("decal_c"), nullptr);
  EXPECT_EQ(c.GetDecal(""), nullptr);
  ASSERT_NE(c.GetActorCommonDataById("TPS_Chimp"), nullptr);
  EXPECT_EQ(c.GetActorCommonDataById("TPS_Chimp")->priceAds, 3);
  EXPECT_EQ(c.GetActorCommonDataById("tps_chimp"), nullptr);
}

TEST_F(CatalogueTest, LoadingStampsEveryCarRecordWithItsTemplateName) {
  for (const auto& car : Catalogue().cars) {
    auto* keeper = car->GetComponent<CarCustomizeKeeper>();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->property->carId, car->name());
  }
}

TEST_F(CatalogueTest, CatalogueIsLoadedAgainOnceTheHeldOneIsGone) {
  ArchiveAssetCollection* first = ArchiveAssetCollection::Instance();
  EXPECT_EQ(ArchiveAssetCollection::Instance(), first);
  engine::Resources::UnloadAll();
  ArchiveAssetCollection* second = ArchiveAssetCollection::Instance();
  ASSERT_NE(second, nullptr);
  // The two addresses are not compared, since the new catalogue may be given the memory of the old
  // one; its content shows that it was loaded.
  EXPECT_EQ(second->cars.size(), kSixCars.size());
}

TEST_F(CatalogueTest, UnlockableCharacterSkipsFullProgressAndAdvertCharacters) {
  // The starter's progress is always full and the chimp is bought with adverts.
  EXPECT_EQ(GameUtility::GetUnlockableCharacterId(), "TPS_New");
  // Full progress takes TPS_New out as well, and with the starter full and the chimp priced in
  // adverts nobody is left, which gives an empty id.
  UserData::current->actorData.GetActorProgressData("TPS_New")->AddProgress(100);
  EXPECT_EQ(GameUtility::GetUnlockableCharacterId(), "");
  // No record was made for the advert character along the way.
  for (const auto& record : UserData::current->actorData.actorProgressData)
    EXPECT_NE(record->actorId, "TPS_Chimp");
}

TEST_F(CatalogueTest, CarLockFollowsTheOwnedCars) {
  EXPECT_FALSE(GameUtility::IsCarLock("car_9"));
  EXPECT_TRUE(GameUtility::IsCarLock("car_13"));
  UserData::current->carData.AddCar("car_13");
  EXPECT_FALSE(GameUtility::IsCarLock("car_13"));
  UserData::current.reset();
  // car_9 was unlocked at the start of the test; without a profile it counts as locked.
  EXPECT_TRUE(GameUtility::IsCarLock("car_9"));
}

// Runs on the plain engine fixture, where no catalogue asset is registered, so Instance() has
// nothing to load. That fixture does not clear the profile, hence the reset at the end.
TEST_F(FoundationEngineTest, MissingCatalogueLeavesCallersWithNothing) {
  UserData::current = std::make_shared<UserData>();
  EXPECT_EQ(ArchiveAssetCollection::Instance(), nullptr);
  EXPECT_EQ(GameUtility::GetUnlockableCharacterId(), "");
  UserData::current.reset();
}

// The vector has length sqrt(9 + 0 + 16) = 5, and comparing v afterwards shows that it is not
// scaled to unit length despite the method's name.
TEST(GameUtilityTest, NormalizeWithLengthReportsTheMagnitudeOnly) {
  engine::Vector3 v(3, 0, 4);
  float length = 0;
  GameUtility::NormalizeWithLength(v, length);
  EXPECT_FLOAT_EQ(length, 5);
  EXPECT_EQ(v, engine::Vector3(3, 0, 4));
}

}  // namespace
}  // namespace tervane::testing
