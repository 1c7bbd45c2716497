// Every catalogue car: the layout the builder, the modes and the garage rely on, and a drive from
// rest to 100 km/h on flat asphalt, built and started the way the modes do it.
#include <cmath>
#include <string>

#include "content/car_templates.h"
#include "foundation/catalogue/archive_asset_collection.h"
#include "foundation/catalogue/game_utility.h"
#include "platform/math/vector_math.h"
#include "platform/physics/collider.h"
#include "tests/vehicles/car_fixture.h"
#include "vehicles/car_common_data.h"
#include "vehicles/car_component.h"
#include "vehicles/car_customize_keeper.h"
#include "vehicles/car_visual_keeper.h"
#include "vehicles/dravo_car_builder.h"
#include "vehicles/wheel_visual.h"

namespace tervane::testing {
namespace {

using engine::Vector3;

class CatalogueCarTest : public CarTest, public ::testing::WithParamInterface<content::CarPromise> {
 protected:
  engine::GameObject* Template() const {
    return ArchiveAssetCollection::Instance()->GetCars(GetParam().id);
  }
};

TEST_P(CatalogueCarTest, TemplateKeepsTheLayoutTheGameReaches) {
  engine::GameObject* car = Template();
  ASSERT_NE(car, nullptr);
  engine::Transform* t = car->transform();
  auto* controller = car->GetComponent<Dravo_CarController>();
  auto* visual = car->GetComponent<CarVisualKeeper>();
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(visual, nullptr);
  ASSERT_NE(car->GetComponent<engine::Rigidbody>(), nullptr);
  ASSERT_NE(car->GetComponent<CarComponent>(), nullptr);

  // Child 0 is the body the builder lifts, with the colliders the track mode gives its surface.
  EXPECT_EQ(t->GetChild(0)->gameObject()->name(), "Body");
  ASSERT_FALSE(visual->meshColliders.empty());
  for (const auto& collider : visual->meshColliders) {
    ASSERT_TRUE(collider);
    EXPECT_EQ(collider->gameObject()->tag(), Dravo_CarController::kVehicleTag);
    EXPECT_TRUE(collider->transform()->IsChildOf(t->GetChild(0)));
  }

  // Child 4 is the door object: the stand point and the pivot whose child 0 is the door.
  engine::GameObject* door = GameUtility::GetCarInteractable(controller);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->name(), "Door");
  EXPECT_NE(door->transform()->Find("Stand Point"), nullptr);
  engine::Transform* pivot = door->transform()->Find("Door Pivot");
  ASSERT_NE(pivot, nullptr);
  EXPECT_EQ(pivot->childCount(), 1);

  // Four anchors, front-left to rear-right, each the controller's wheel visual and wearing a
  // wheel: rim at child 0 with its brake disc at child 0 and its tire.
  const engine::Transform* wheels[] = {
      controller->FrontLeftWheelTransform, controller->FrontRightWheelTransform,
      controller->RearLeftWheelTransform, controller->RearRightWheelTransform};
  ASSERT_EQ(visual->wheelPositions.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    engine::Transform* anchor = visual->wheelPositions[i];
    EXPECT_EQ(anchor, wheels[i]);
    ASSERT_GT(anchor->childCount(), 0);
    engine::Transform* rim = anchor->GetChild(0);
    EXPECT_NE(rim->gameObject()->GetComponent<WheelVisual>(), nullptr);
    ASSERT_EQ(rim->childCount(), 2);
    EXPECT_EQ(rim->GetChild(0)->gameObject()->name(), "Brake Disc");
    EXPECT_EQ(rim->GetChild(1)->gameObject()->name(), "Tire");
  }
  EXPECT_EQ(controller->FrontLeftWheelTransform->localPosition().x < 0, true);
  EXPECT_GT(controller->FrontLeftWheelTransform->localPosition().z,
            controller->RearLeftWheelTransform->localPosition().z);

  EXPECT_EQ(controller->COM.get(), t->Find("COM"));
  EXPECT_NE(t->Find(Dravo_CarController::kAllAudioSourcesName), nullptr);

  // Its record carries its own id and a wheel the catalogue has.
  auto* keeper = car->GetComponent<CarCustomizeKeeper>();
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->property->carId, GetParam().id);
  EXPECT_GE(ArchiveAssetCollection::Instance()->GetWheelIndex(keeper->property->wheelId), 0);

  // The garage's stats sit within their bars' bounds.
  auto* shop = car->GetComponent<CarCommonData>();
  ASSERT_NE(shop, nullptr);
  EXPECT_FALSE(shop->name.empty());
  ASSERT_TRUE(shop->carPropertyData);
  const CarPropertyData& stats = *shop->carPropertyData;
  EXPECT_GE(stats.speed, CarPropertyData::minSpeed);
  EXPECT_LE(stats.speed, CarPropertyData::maxSpeed);
  EXPECT_GE(stats.acceleration, CarPropertyData::minAcceleration);
  EXPECT_LE(stats.acceleration, CarPropertyData::maxAcceleration);
  EXPECT_GE(stats.handling, CarPropertyData::minHandling);
  EXPECT_LE(stats.handling, CarPropertyData::maxHandling);
  EXPECT_GE(stats.braking, CarPropertyData::minBraking);
  EXPECT_LE(stats.braking, CarPropertyData::maxBraking);
}

TEST_P(CatalogueCarTest, BuiltCarReachesHundredWithinItsStatedTimeAndRunsStraight) {
  engine::GameObject* ground = SpawnGround();
  auto* go = engine::Instantiate(Template(), Vector3(0, 1, 0), engine::Quaternion(1, 0, 0, 0));
  auto* car = go->GetComponent<Dravo_CarController>();
  Dravo_CarBuilder::Build(car, ground->GetComponent<engine::Collider>(), Vector3(0, 0, 1));

  // Started as the track mode starts a car.
  car->PrepCarPhyics();
  car->SetEnabled(true);
  car->EnableEngineControl();
  ASSERT_TRUE(RunUntil([car] { return car->engineRunning; }, 3));
  RunSeconds(0.5f);
  ASSERT_LT(car->speed, 1) << "creeps before the throttle";

  car->gasInput = 1;
  float seconds = 0, maxTilt = 0;
  const bool reached =
      RunUntil([car] { return car->speed >= 100; }, GetParam().zeroTo100Seconds,
               [&] {
                 seconds += 1.0f / kFramesPerSecond;
                 const Vector3 up = car->transform()->up();
                 maxTilt = std::max(maxTilt, std::acos(std::min(1.0f, up.y)) * 57.29578f);
               });
  EXPECT_TRUE(reached) << GetParam().id << " at " << car->speed << " km/h after " << seconds
                       << " s";
  RecordProperty("zeroTo100", std::to_string(seconds));
  // Straight ahead: no pull to a side, wheels kept on the ground.
  EXPECT_LT(std::fabs(car->transform()->position().x), 1.0f);
  EXPECT_LT(maxTilt, 8.0f);
  EXPECT_TRUE(car->isFullGrounded);
}

INSTANTIATE_TEST_SUITE_P(Cars, CatalogueCarTest, ::testing::ValuesIn(content::CarPromises()),
                         [](const auto& p) { return p.param.id; });

}  // namespace
}  // namespace tervane::testing
