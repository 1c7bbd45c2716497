/*
 * Checks the list and counter rules of the profile's car, actor and ad records directly, without
 * an engine, a clock or a store. Most tests call the methods on a fresh record and compare whole
 * lists, because order matters: cars are selected at the back and actors at the front. Others pass
 * a record through JSON text into a new object to show what survives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/profile/actor_data.h"
#include "foundation/profile/ads_data.h"
#include "foundation/profile/car_data.h"
#include "platform/store/json_record.h"

namespace tervane {
namespace {

using Strings = std::vector<std::string>;

TEST(ProfileCarData, AddCarOwnsAndSelectsKeepingTheNewestSix) {
  CarData cars;
  cars.carIds = {"car_9", "car_10", "car_11", "car_12", "car_1", "car_2"};
  cars.selectedCarIds = cars.carIds;

  // Ownership has no limit of six, so carIds grows to seven, while the selection drops its oldest
  // entry, car_9, to make room.
  cars.AddCar("car_3");
  EXPECT_EQ(cars.carIds.back(), "car_3");
  EXPECT_EQ(cars.selectedCarIds,
            (Strings{"car_10", "car_11", "car_12", "car_1", "car_2", "car_3"}));

  // Adding an owned car neither repeats it nor moves it to the newest place, and an empty id is
  // ignored.
  const CarData before = cars;
  cars.AddCar("car_11");  // owned, though no longer oldest
  cars.AddCar("");
  EXPECT_EQ(cars.carIds, before.carIds);
  EXPECT_EQ(cars.selectedCarIds, before.selectedCarIds);
}

TEST(ProfileCarData, AddCarTrimsAnOverlongSelectionDownToSix) {
  CarData cars;
  // Seven entries plus the new one make eight, so the two oldest, a and b, must go; dropping just
  // one per call would leave seven.
  cars.selectedCarIds = {"a", "b", "c", "d", "e", "f", "g"};
  cars.AddCar("h");
  EXPECT_EQ(cars.selectedCarIds, (Strings{"c", "d", "e", "f", "g", "h"}));
}

TEST(ProfileCarData, GetCustomizePropertyFindsTheFirstSharedRecord) {
  CarData cars;
  auto first = std::make_shared<CarCustomizeProperty>();
  first->carId = "car_9";
  auto second = std::make_shared<CarCustomizeProperty>();
  second->carId = "car_9";
  // The null entry must be skipped, and of two records for one car the first wins. The comparison
  // below is by pointer, so an equal copy would fail.
  cars.carCustomizeKeepers = {nullptr, first, second};
  EXPECT_EQ(cars.GetCustomizeProperty("car_9"), first);
  EXPECT_EQ(cars.GetCustomizeProperty("car_10"), nullptr);
  // The garage writes through the record it got; the profile sees it.
  cars.GetCustomizeProperty("car_9")->suspension = 0.5f;
  EXPECT_FLOAT_EQ(cars.carCustomizeKeepers[1]->suspension, 0.5f);
}

TEST(ProfileCarData, CustomisationsRoundTripThroughJson) {
  CarData cars;
  auto look = std::make_shared<CarCustomizeProperty>();
  look->carId = "car_12";
  look->mainColor = {0.1f, 0.2f, 0.3f, 0.4f};
  look->decorColor = {0.5f, 0.6f, 0.7f, 1};
  look->decalTextureId = "Decal_03";
  look->rimId = "Rim_004";
  look->tireId = "Tire_002";
  look->wheelId = "Wheel_07";
  look->suspension = 0.35f;
  // The second record is left untouched, so reading it back also checks the default look.
  cars.carCustomizeKeepers = {look, std::make_shared<CarCustomizeProperty>()};
  std::string text = engine::JsonUtility::ToJson(cars);

  CarData read;
  ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(text, read));
  ASSERT_EQ(read.carCustomizeKeepers.size(), 2u);
  const CarCustomizeProperty& got = *read.carCustomizeKeepers[0];
  EXPECT_EQ(got.carId, "car_12");
  EXPECT_EQ(got.mainColor, look->mainColor);
  EXPECT_EQ(got.decorColor, look->decorColor);
  EXPECT_EQ(got.decalTextureId, "Decal_03");
  EXPECT_EQ(got.rimId, "Rim_004");
  EXPECT_EQ(got.tireId, "Tire_002");
  EXPECT_EQ(got.wheelId, "Wheel_07");
  EXPECT_EQ(got.suspension, 0.35f);
  const CarCustomizeProperty& fresh = *read.carCustomizeKeepers[1];
  EXPECT_EQ(fresh.mainColor, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(fresh.decorColor, engine::Color(1, 1, 1, 1));
  EXPECT_EQ(fresh.rimId, "Rim_010");
  EXPECT_EQ(fresh.tireId, "Tire_010");
  EXPECT_EQ(fresh.wheelId, "Wheel_01");
}

TEST(ProfileActorData, SelectActorPutsTheNewestFirstAndKeepsFour) {
  ActorData actors;
  for (const char* id : {"a", "b", "c", "d"}) actors.SelectActor(id);
  EXPECT_EQ(actors.selectedActorIds, (Strings{"d", "c", "b", "a"}));
  // The list d, c, b, a becomes b, d, c, b: the new entry goes in front, the older b stays, and a
  // falls off as the fifth. A repeated id thus uses up two of the four places.
  actors.SelectActor("b");  // already selected: listed again, the oldest drops
  EXPECT_EQ(actors.selectedActorIds, (Strings{"b", "d", "c", "b"}));
  EXPECT_TRUE(actors.IsActorSelected("d"));
  EXPECT_FALSE(actors.IsActorSelected("a"));
}

TEST(ProfileActorData, UnlockFormsAppendOnce) {
  ActorData actors;
  actors.UnlockActor("TPS_Robot");
  actors.UnlockActor("TPS_Robot");
  EXPECT_EQ(actors.actorIds, (Strings{"TPS_Robot"}));
  // Passing true also selects the actor, but only when the call really unlocks it. A second
  // selection would show as two TPS_Cat entries, since SelectActor itself allows repeats.
  actors.UnlockActor("TPS_Cat", true);
  actors.UnlockActor("TPS_Cat", true);
  actors.UnlockActor("", true);
  actors.UnlockActor("TPS_Dog", false);
  EXPECT_EQ(actors.actorIds, (Strings{"TPS_Robot", "TPS_Cat", "TPS_Dog"}));
  EXPECT_EQ(actors.selectedActorIds, (Strings{"TPS_Cat"}));
  EXPECT_TRUE(actors.IsActorUnlocked("TPS_Dog"));
}

TEST(ProfileActorData, ChimpCountsAsAvailableWithoutBeingOwned) {
  ActorData actors;
  actors.AfterLoad();
  // Three owned characters plus TPS_Chimp make four. Once TPS_Chimp is owned as well the count
  // must stay at four and not include it twice.
  EXPECT_EQ(actors.GetCurrentCharacterCount(), 4);
  EXPECT_FALSE(actors.IsActorUnlocked("TPS_Chimp"));
  EXPECT_TRUE(actors.IsUnlockedOrChimp("TPS_Chimp"));
  EXPECT_TRUE(actors.IsUnlockedOrChimp("TPS_CJ_2"));
  EXPECT_FALSE(actors.IsUnlockedOrChimp("TPS_Robot"));
  actors.UnlockActor("TPS_Chimp");
  EXPECT_EQ(actors.GetCurrentCharacterCount(), 4);
  actors.AfterLoad();
  EXPECT_EQ(actors.actorIds.size(), 4u) << "the after-load step adds only what is missing";
}

TEST(ProfileActorData, StarterCharactersReportFullProgressButAreNotKept) {
  ActorData actors;
  auto spider = actors.GetActorProgressData("TPS_Spider");
  EXPECT_TRUE(spider->IsFullProgress());
  EXPECT_FALSE(spider->IsUnlocked());
  // Since the record is not stored in the profile, a change made to it is lost.
  EXPECT_NE(actors.GetActorProgressData("TPS_Spider"), spider) << "a new record each call";
  EXPECT_TRUE(actors.actorProgressData.empty());
}

TEST(ProfileActorData, OtherCharactersGetOneKeptRecord) {
  ActorData actors;
  // Asking for an unknown character creates its record at 0 and keeps it, so this lookup changes
  // the profile.
  auto robot = actors.GetActorProgressData("TPS_Robot");
  EXPECT_EQ(robot->progress, 0);
  robot->AddProgress(60);
  robot->AddProgress(60);
  EXPECT_EQ(actors.GetActorProgressData("TPS_Robot"), robot);
  EXPECT_EQ(actors.actorProgressData.size(), 1u);
  EXPECT_EQ(robot->progress, 120) << "no upper bound";
  EXPECT_TRUE(robot->IsFullProgress());
  EXPECT_FALSE(robot->IsUnlocked());
  // Unlocking sets progress to 100 outright, which here lowers it from 120. Reaching full progress
  // does not unlock by itself.
  robot->Unlock();
  EXPECT_EQ(robot->progress, 100);
  EXPECT_TRUE(robot->IsUnlocked());

  ActorData read;
  ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(engine::JsonUtility::ToJson(actors), read));
  // The size check below shows that this lookup found the record read from JSON; a missed match
  // would have added a second one.
  auto back = read.GetActorProgressData("TPS_Robot");
  EXPECT_EQ(back->progress, 100);
  EXPECT_TRUE(back->isUnlocked);
  EXPECT_EQ(read.actorProgressData.size(), 1u);
}

TEST(ProfileAdsData, RewardedCountersPerCar) {
  AdsData ads;
  EXPECT_EQ(ads.GetRewardedAdsCount("car_13"), 0);
  ads.AddRewardedAdsCount("car_13", 1);
  ads.AddRewardedAdsCount("car_14", 3);
  ads.AddRewardedAdsCount("car_13", 2);
  EXPECT_EQ(ads.GetRewardedAdsCount("car_13"), 3);
  EXPECT_EQ(ads.GetRewardedAdsCount("car_14"), 3);
  EXPECT_EQ(ads.rewardedAdCounters.size(), 2u);
  ads.RemoveRewardedAdsCount("car_13");
  // Removing a car without a counter does nothing. Reading a removed one gives 0 without creating
  // it again, so only the car_14 counter is left.
  ads.RemoveRewardedAdsCount("car_99");
  EXPECT_EQ(ads.GetRewardedAdsCount("car_13"), 0);
  EXPECT_EQ(ads.rewardedAdCounters.size(), 1u);
}

}  // namespace
}  // namespace tervane
