// The car builder: a catalogue car fitted with its wheels and saved look, parked frozen and seated
// on a surface.
#include <cmath>
#include <string>
#include <vector>

#include "foundation/catalogue/archive_asset_collection.h"
#include "platform/core/log.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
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

// Shared helpers for tests that spawn a catalogue car, edit its saved record and then build it,
// since Build is what turns the record into wheels, paint and ride height. Two forms of Build are
// used: the one on the instance takes only the car and leaves it where it was spawned, while the
// static one also takes a collider and a forward direction and seats the car there.
class CarBuilderTest : public CarTest {
 protected:
  // The default position leaves the car hanging five metres up, so a test that needs ground has to
  // supply it. The rotation is the identity, w first. The result is null if no copy was made or if
  // the copy has no controller.
  Dravo_CarController* Spawn(const char* id, const Vector3& position = {0, 5, 0}) {
    auto* go = engine::Instantiate(engine::Resources::LoadTemplate(id), position,
                                   engine::Quaternion(1, 0, 0, 0));
    return go ? go->GetComponent<Dravo_CarController>() : nullptr;
  }
  // Returns the car's own record by reference, so writes to it go straight into the next Build.
  // The car must still have its keeper and a property; neither is checked here.
  static CarCustomizeProperty& Record(Dravo_CarController* car) {
    return *car->GetComponent<CarCustomizeKeeper>()->property;
  }
  // Front left, front right, rear left, rear right. Tests pair this order index by index with the
  // anchors in wheelPositions, so the two must stay aligned.
  static std::vector<Dravo_WheelCollider*> Wheels(Dravo_CarController* car) {
    return {car->FrontLeftWheelCollider, car->FrontRightWheelCollider, car->RearLeftWheelCollider,
            car->RearRightWheelCollider};
  }
  // Counts direct children that carry a WheelVisual and passes over anything else parented to the
  // anchor.
  static int FittedWheels(engine::Transform* anchor) {
    int n = 0;
    for (int i = 0; i < anchor->childCount(); ++i)
      if (anchor->GetChild(i)->gameObject()->GetComponent<WheelVisual>()) ++n;
    return n;
  }
  // The catalogue wheel fitted under the anchor (copies carry a "(Clone)" suffix).
  static std::string FittedWheelId(engine::Transform* anchor) {
    // The anchor must already have a child. A name without a bracket comes back whole, because
    // find then gives npos and substr takes everything.
    const std::string& name = anchor->GetChild(0)->gameObject()->name();
    return name.substr(0, name.find('('));
  }
  // A slope of `degrees`, rising towards +Z, its surface through the origin.
  engine::Collider* Slope(float degrees) {
    auto* go = engine::GameObject::Create("Slope");
    // A negative turn about the right axis lifts the +Z side.
    go->transform()->SetRotation(engine::Quat::AngleAxis(-degrees, engine::Vec3::right));
    auto* box = go->AddComponent<engine::BoxCollider>();
    // The box is 1 thick, so a centre at -0.5 puts its top face at local height 0. The turn is
    // about that same origin, so the surface passes through it whatever the angle.
    box->SetCenter(Vector3(0, -0.5f, 0));
    box->SetSize(Vector3(40, 1, 40));
    return box;
  }
};

TEST_F(CarBuilderTest, BuiltCarIsParkedFrozenWithEngineWheelsAndControllerOff) {
  Dravo_CarController* car = Spawn("car_11");
  ASSERT_NE(car, nullptr);
  // Taken before Build, so the later distance check covers a shift made by Build as well as a fall
  // during the three seconds.
  const Vector3 start = car->transform()->position();
  ASSERT_TRUE(Dravo_CarBuilder::Instance()->Build(car));

  EXPECT_EQ(Dravo_CarBuilder::Instance()->lastBuiltCar(), car);
  EXPECT_FALSE(car->engineRunning);
  EXPECT_FALSE(car->canControl);
  EXPECT_EQ(car->handbrakeInput, 1);
  EXPECT_EQ(car->rigid->constraints(), engine::RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(car->enabled());
  for (Dravo_WheelCollider* w : Wheels(car)) EXPECT_FALSE(w->enabled());

  // Five metres up it neither falls nor starts its engine (the start on creation is cancelled).
  RunSeconds(3);
  EXPECT_FALSE(car->engineRunning);
  EXPECT_LT(engine::Vec3::Distance(car->transform()->position(), start), 1e-4f);

  // The mode starts it again.
  car->PrepCarPhyics();
  // Counterpart of the parked state: after the physics call and the enabling, the car has to drop
  // by more than a metre within a second, which a body still frozen could not do.
  car->SetEnabled(true);
  RunSeconds(1);
  EXPECT_LT(car->transform()->position().y, start.y - 1);
}

TEST_F(CarBuilderTest, BodyRisesBySuspensionShareOfTheMaximumLift) {
  for (float suspension : {0.0f, 0.5f, 1.0f}) {
    Dravo_CarController* car = Spawn("car_9");
    // The record has to be set before Build, which reads it while fitting. A value of 0.5 should
    // raise the body by half of maxSuspensionDistance, and 0 should not move it.
    Record(car).suspension = suspension;
    engine::Transform* body = car->transform()->GetChild(0);
    const Vector3 before = body->position();
    Dravo_CarBuilder::Instance()->Build(car);
    const Vector3 lift = body->position() - before;
    EXPECT_NEAR(lift.y, suspension * CarCustomizeProperty::maxSuspensionDistance, 1e-5f)
        << suspension;
    EXPECT_NEAR(lift.x, 0, 1e-6f);
    EXPECT_NEAR(lift.z, 0, 1e-6f);
    // Each pass spawns at the same spot, so the car is removed at once rather than left to overlap
    // the next one.
    engine::DestroyImmediate(car->gameObject());
  }
}

TEST_F(CarBuilderTest, FittingAgainReplacesTheWheelsAndHalvesTheSuspensionAgain) {
  Dravo_CarController* car = Spawn("car_9");
  auto* visual = car->GetComponent<CarVisualKeeper>();
  // The loop below indexes four anchors, so a wrong count has to stop the test here.
  ASSERT_EQ(visual->wheelPositions.size(), 4u);
  // Read before the first Build, as every Build halves it: a distance of 0.2 would become 0.1 and
  // then 0.05, the quarter checked at the end.
  const float distance = car->FrontLeftWheelCollider->wheelCollider->suspensionDistance;

  // The two builds use different wheels, so one left over from the first would show up by its id
  // as well as by the count.
  Record(car).wheelId = "Wheel_17";
  Dravo_CarBuilder::Instance()->Build(car);
  Record(car).wheelId = "Wheel_09";
  Dravo_CarBuilder::Instance()->Build(car);

  for (size_t i = 0; i < 4; ++i) {
    engine::Transform* anchor = visual->wheelPositions[i];
    // No frame runs between the second Build and this count, so the old wheel must be off the
    // anchor by the time Build returns.
    EXPECT_EQ(FittedWheels(anchor), 1) << "anchor " << i;
    engine::Transform* rim = anchor->GetChild(0);
    EXPECT_EQ(FittedWheelId(anchor), "Wheel_09");
    // Right-hand wheels face outwards.
    const float turn = (i % 2 == 1) ? 180.0f : 0.0f;
    // Odd indices, 1 and 3, are the right-hand wheels and are turned half way round about the up
    // axis; the left ones keep no turn.
    EXPECT_NEAR(
        engine::Quat::Angle(rim->localRotation(), engine::Quat::AngleAxis(turn, engine::Vec3::up)),
        0, 0.01f);
    // The wheel is shown at the car's own wheel size.
    auto* wc = Wheels(car)[i]->wheelCollider.get();
    // Scale times the visual's own radius must give the collider's radius: a wheel modelled at 0.5
    // on a 0.4 collider needs a scale of 0.8.
    EXPECT_NEAR(rim->localScale().x * rim->gameObject()->GetComponent<WheelVisual>()->radius,
                wc->radius, 1e-5f);
  }
  for (Dravo_WheelCollider* w : Wheels(car))
    EXPECT_FLOAT_EQ(w->wheelCollider->suspensionDistance, distance / 4);
}

TEST_F(CarBuilderTest, UnknownSavedWheelFallsBackToTheDefaultWheel) {
  Dravo_CarController* car = Spawn("car_12");
  Record(car).wheelId = "Wheel_404";
  ASSERT_TRUE(Dravo_CarBuilder::Instance()->Build(car));
  auto* visual = car->GetComponent<CarVisualKeeper>();
  for (const auto& anchor : visual->wheelPositions)
    EXPECT_EQ(FittedWheelId(anchor), CarCustomizeProperty::kDefaultWheelId);
  // The fallback still counts as a successful build, so the warning naming the missing id is the
  // only sign of it.
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Wheel_404"));
}

TEST_F(CarBuilderTest, CarWithoutItsKeepersIsNotBuilt) {
  Dravo_CarController* car = Spawn("car_9");
  // Removed immediately, so that Build already finds the keeper gone in this same frame.
  engine::DestroyImmediate(car->GetComponent<CarCustomizeKeeper>());
  EXPECT_FALSE(Dravo_CarBuilder::Instance()->Build(car));
  // A refused car is not parked: its controller stays on.
  EXPECT_TRUE(car->enabled());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "car_9"));
}

TEST_F(CarBuilderTest, SeatsOnASlopeAlongTheForwardWithTheWheelbasePitch) {
  engine::Collider* slope = Slope(12);
  Dravo_CarController* car = Spawn("car_10", Vector3(0, 4, 0));
  // A template whose front axle sits higher than its rear one: the seat pitches it back level.
  car->FrontLeftWheelCollider->transform()->SetLocalPosition(
      car->FrontLeftWheelCollider->transform()->localPosition() + Vector3(0, 0.12f, 0));
  // Diagonal to the slope, which rises along +Z, so the seat has to combine heading and incline
  // instead of following one axis.
  const Vector3 forward = engine::Vec3::Normalize(Vector3(1, 0, 1));
  Dravo_CarBuilder::Build(car, slope, forward);

  const Vector3 n = slope->transform()->up();
  const Vector3 front = car->FrontLeftWheelCollider->transform()->position();
  const Vector3 rear = car->RearLeftWheelCollider->transform()->position();
  // Both left wheels stand as high over the slope, the front one a wheel radius.
  EXPECT_NEAR(engine::Vec3::Dot(n, front), car->FrontLeftWheelCollider->wheelCollider->radius,
              1e-3f);
  // Only the part along the slope's normal is compared. Zero means the line from rear to front
  // wheel runs parallel to the surface, despite the raised front axle.
  EXPECT_NEAR(engine::Vec3::Dot(n, front - rear), 0, 1e-3f);
  // The car heads along the given forward as laid onto the slope.
  const Vector3 along = engine::Vec3::Normalize(engine::Vec3::ProjectOnPlane(forward, n));
  // Projecting onto the slope drops any height difference between the axles and leaves the pure
  // heading.
  const Vector3 heading = engine::Vec3::Normalize(engine::Vec3::ProjectOnPlane(front - rear, n));
  EXPECT_GT(engine::Vec3::Dot(heading, along), 0.9999f);
  // The pitch is about the car's right axis only: no roll.
  EXPECT_NEAR(engine::Vec3::Dot(car->transform()->right(), n), 0, 1e-4f);
}

TEST_F(CarBuilderTest, SeatRayThatMissesLeavesTheCallersPose) {
  engine::Collider* slope = Slope(0);
  // The slope is 40 wide, so here it spans x from 180 to 220, far from the car at x = 0.
  slope->transform()->SetPosition(Vector3(200, 0, 0));
  // A turn of 30 degrees differs from the forward passed to Build, so applying that forward
  // despite the miss would be noticed.
  const engine::Quaternion turned = engine::Quat::AngleAxis(30, engine::Vec3::up);
  auto* go =
      engine::Instantiate(engine::Resources::LoadTemplate("car_9"), Vector3(0, 3, 0), turned);
  auto* car = go->GetComponent<Dravo_CarController>();
  Dravo_CarBuilder::Build(car, slope, Vector3(0, 0, 1));
  EXPECT_LT(engine::Vec3::Distance(car->transform()->position(), Vector3(0, 3, 0)), 1e-5f);
  EXPECT_NEAR(engine::Quat::Angle(car->transform()->rotation(), turned), 0, 0.01f);
  // A miss only skips the seating; the car is still parked with its controller off.
  EXPECT_FALSE(car->enabled());
}

TEST_F(CarBuilderTest, ShopAndLockDataOfTheCar) {
  CarCommonData shop;
  shop.priceCash = 5000;
  shop.priceDiamond = 50;
  struct Case {
    int priceAds, cash, diamond;
    bool canBuy;
  };
  // Either currency is enough on its own, and an amount equal to the price is accepted; one short
  // of both is refused. A positive ad price blocks buying however much is held, while -1 behaves
  // like 0.
  const Case cases[] = {
      {0, 5000, 0, true},     {0, 4999, 50, true}, {0, 4999, 49, false},
      {3, 99999, 999, false}, {-1, 5000, 0, true},
  };
  for (const Case& c : cases) {
    shop.priceAds = c.priceAds;
    EXPECT_EQ(shop.CanBuy(c.cash, c.diamond), c.canBuy)
        << c.priceAds << " ads, " << c.cash << " cash, " << c.diamond << " diamonds";
    EXPECT_EQ(shop.IsUnlockByAds(), c.priceAds > 0);
  }

  Dravo_CarController* car = Spawn("car_14");
  auto* lock = car->GetComponent<CarComponent>();
  const Vector3 anchor = car->transform()->Find("Lock Position")->localPosition();
  // The lock position is the anchor's local position plus the default offset, not the anchor
  // alone.
  EXPECT_EQ(lock->GetLockPosition(), anchor + CarComponent::defaultLockPosition);
  lock->isUnlock = false;
  lock->CheckTrailStatus();
  EXPECT_TRUE(lock->lockGO->activeSelf());
  lock->isUnlock = true;
  lock->CheckTrailStatus();
  EXPECT_FALSE(lock->lockGO->activeSelf());

  // Without an anchor only the default offset remains.
  lock->SetLockPosition(nullptr);
  EXPECT_EQ(lock->GetLockPosition(), CarComponent::defaultLockPosition);
}

TEST_F(CarBuilderTest, BuiltCarShowsItsSavedPaintAndDecal) {
  const engine::Color paint(0.1f, 0.6f, 0.3f, 1), decalColour(0.9f, 0.8f, 0.1f, 1);
  struct Case {
    const char* decalId;
    bool known;
  };
  for (const Case& c : {Case{"decal_flames", true}, Case{"no_such_decal", false}, Case{"", false}}) {
    Dravo_CarController* car = Spawn("car_11");
    CarCustomizeProperty& record = Record(car);
    record.mainColor = paint;
    record.decorColor = decalColour;
    record.decalTextureId = c.decalId;
    ASSERT_TRUE(Dravo_CarBuilder::Instance()->Build(car));

    auto* keeper = car->GetComponent<CarCustomizeKeeper>();
    ASSERT_TRUE(keeper->renderer);
    // The copy paints its own body, not the template's.
    EXPECT_TRUE(keeper->renderer->transform()->IsChildOf(car->transform()));
    engine::MaterialPropertyBlock block;
    // The colours are read from the property block of this renderer and material slot, because the
    // look is set per car there and not in the material.
    keeper->renderer->GetPropertyBlock(block, keeper->materialIndex);
    EXPECT_EQ(block.GetColor(CarCustomizeKeeper::kMainColorProperty), paint) << c.decalId;
    EXPECT_EQ(block.GetColor(CarCustomizeKeeper::kDecalColorProperty), decalColour) << c.decalId;
    std::shared_ptr<engine::Texture> mask = block.GetTexture(CarCustomizeKeeper::kDecalTextureProperty);
    // An unknown decal must not leave the mask empty: drawn as white it would cover the whole
    // body in the decal colour.
    if (c.known)
      EXPECT_EQ(mask, ArchiveAssetCollection::Instance()->GetDecal(c.decalId));
    else
      EXPECT_EQ(mask, engine::Texture2D::clearTexture()) << c.decalId;
    // The template's own material is left as it was: other cars share it.
    EXPECT_NE(keeper->renderer->sharedMaterials()[keeper->materialIndex]->GetColor(
                  CarCustomizeKeeper::kMainColorProperty),
              paint);
    engine::DestroyImmediate(car->gameObject());
  }
}

TEST_F(CarBuilderTest, ParkedCarStandsOnItsWheels) {
  for (const char* id : {"car_9", "car_13", "car_14"}) {
    engine::GameObject* ground = SpawnGround();
    Dravo_CarController* car = Spawn(id, Vector3(0, 2, 0));
    Dravo_CarBuilder::Build(car, ground->GetComponent<engine::Collider>(), Vector3(0, 0, 1));
    // No frame runs after Build, so the seating itself must already have placed the wheel models.
    for (Dravo_WheelCollider* w : Wheels(car)) {
      const float radius = w->GetComponent<engine::WheelCollider>()->radius;
      // The drawn wheel touches the ground: its centre one radius above it.
      EXPECT_NEAR(w->wheelModel->position().y, radius, 0.01f) << id << " " << w->gameObject()->name();
    }
    engine::DestroyImmediate(car->gameObject());
    engine::DestroyImmediate(ground);
  }
}

TEST_F(CarBuilderTest, UnseatedWheelsHangNoLowerThanTheShortenedSuspension) {
  Dravo_CarController* car = Spawn("car_10");
  Dravo_CarBuilder::Instance()->Build(car);
  for (Dravo_WheelCollider* w : Wheels(car)) {
    auto* wc = w->GetComponent<engine::WheelCollider>();
    // Height of the wheel collider's centre above the drawn wheel, both in world space. The limit
    // below is read after Build, so it is the halved suspension distance.
    const float drop = wc->transform()->TransformPoint(wc->center).y - w->wheelModel->position().y;
    EXPECT_LE(drop, wc->suspensionDistance + 1e-4f) << w->gameObject()->name();
  }
}

TEST_F(CarBuilderTest, WheelRenderersOfEachAnchor) {
  Dravo_CarController* car = Spawn("car_12");
  ASSERT_TRUE(Dravo_CarBuilder::Instance()->Build(car));
  auto* visual = car->GetComponent<CarVisualKeeper>();
  for (int i = 0; i < CarVisualKeeper::kWheelCount; ++i) {
    // The results come back through these reference arguments, so they start as null to show which
    // ones were really set.
    engine::Renderer *rim = nullptr, *tire = nullptr, *disc = nullptr;
    visual->GetWheelRenderer(i, rim, tire, disc);
    auto* fitted = visual->wheelPositions[i]->GetChild(0)->gameObject()->GetComponent<WheelVisual>();
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(rim, fitted->wheel.get()) << i;
    EXPECT_EQ(disc, fitted->brake.get()) << i;
    ASSERT_NE(tire, nullptr) << i;
    EXPECT_EQ(tire->gameObject()->name(), "Tire");
  }
  // One below the first index and one past the last: neither may reach an anchor, and all three
  // pointers have to end up null.
  for (int outside : {-1, CarVisualKeeper::kWheelCount}) {
    engine::Renderer *rim = nullptr, *tire = nullptr, *disc = nullptr;
    visual->GetWheelRenderer(outside, rim, tire, disc);
    EXPECT_EQ(rim, nullptr);
    EXPECT_EQ(tire, nullptr);
    EXPECT_EQ(disc, nullptr);
  }
}

}  // namespace
}  // namespace tervane::testing
