// Fall-out planes kill the player's car (its engine dies, then the plane reports it), leave AI
// cars to their respawn, and ignore everything else.
#include "world/fallout_plane.h"

#include "tests/world/volume_fixture.h"

namespace tervane::testing {
namespace {

TEST_F(VolumeTest, FalloutPlaneKillsOnlyThePlayersCar) {
  auto* plane = engine::GameObject::Create("FalloutPlane")->AddComponent<FalloutPlane>();
  Dravo_CarController* reported = nullptr;
  int reports = 0;
  // The counters are captured by reference and reset at the top of each case, so every count below
  // belongs to one case alone.
  plane->OnCarTrigger = [&](Dravo_CarController* car) {
    ++reports;
    reported = car;
  };
  struct Case {
    const char* name;
    bool car, ai;
    const char* tag;
    bool killed;
  };
  const Case cases[] = {
      {"player's car", true, false, "", true},
      {"AI car", true, true, "", false},
      {"a muscle of no ragdoll", false, false, kMuscleTag, false},
      {"a prop", false, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports = 0;
    reported = nullptr;
    // Stays null for the loose bodies. Only the player's car row has killed set, so the checks
    // under it can use the car without a null test.
    Dravo_CarController* car = c.car ? Car(c.ai) : nullptr;
    int deaths = 0;
    if (car) {
      car->canControl = true;
      car->OnEngineDead = [&] {
        ++deaths;
        // Runs inside OnTriggerEnter. Had the plane reported first, reports would already be 1
        // here.
        EXPECT_EQ(reports, 0) << "the engine dies before the plane reports";
      };
    }
    plane->OnTriggerEnter(car ? Body(car) : Loose(c.tag));
    EXPECT_EQ(deaths, c.killed ? 1 : 0);
    EXPECT_EQ(reports, c.killed ? 1 : 0);
    if (c.killed) {
      EXPECT_EQ(reported, car);
      EXPECT_FALSE(car->canControl);
      EXPECT_FALSE(car->engineRunning);
    } else if (car) {
      EXPECT_TRUE(car->canControl);
    }
  }
  // Unwired, it still kills.
  plane->OnCarTrigger = nullptr;
  // A fresh car with control switched on, so losing it can only come from this crossing.
  Dravo_CarController* car = Car(false);
  car->canControl = true;
  plane->OnTriggerEnter(Body(car));
  EXPECT_FALSE(car->canControl);
}

TEST_F(VolumeTest, FalloutPlaneKillsTheCharacterByItsHipsOnly) {
  auto* plane = engine::GameObject::Create("FalloutPlane")->AddComponent<FalloutPlane>();
  const Ragdoll ragdoll = CharacterRagdoll();
  int deaths = 0;
  ragdoll.controller->OnDie = [&deaths] { ++deaths; };
  // The hand goes first: after the hips the count would already be 1, and a wrongly counted hand
  // could not be told apart.
  plane->OnTriggerEnter(*ragdoll.hand);
  EXPECT_EQ(deaths, 0) << "a hand through the plane";
  plane->OnTriggerEnter(*ragdoll.hips);
  EXPECT_EQ(deaths, 1);
}

TEST_F(VolumeTest, OnlyARagdollsHipsCountAsTheCharacter) {
  const Ragdoll ragdoll = CharacterRagdoll();
  EXPECT_EQ(HipsRagdoll(*ragdoll.hips), ragdoll.controller);
  EXPECT_EQ(HipsRagdoll(*ragdoll.hand), nullptr);
  EXPECT_EQ(HipsRagdoll(Loose(kMuscleTag)), nullptr) << "a muscle of no ragdoll";
  EXPECT_EQ(HipsRagdoll(Body(Car(false))), nullptr);
  // The same collider was accepted above and only its tag has changed, so being the ragdoll's hips
  // is not enough without the muscle tag.
  ragdoll.hips->gameObject()->SetTag("Untagged");
  EXPECT_EQ(HipsRagdoll(*ragdoll.hips), nullptr);
}

}  // namespace
}  // namespace tervane::testing
