// Checkpoint rings: the player's car is reported once per arming and flashes the ring and sign,
// AI cars are only noted as their last checkpoint, and a reset re-arms and restores colours.
#include <vector>

#include "modes/track_game_play.h"
#include "platform/render/renderer.h"
#include "tests/world/volume_fixture.h"
#include "world/car_volume_check_point.h"

namespace tervane::testing {
namespace {

using engine::Color;

const Color kRing(0.2f, 0.8f, 1.0f, 0.6f);
const Color kSign(1.0f, 0.8f, 0.2f, 0.9f);

class CheckPointTest : public VolumeTest {
 protected:
  void SetUp() override {
    VolumeTest::SetUp();
    design_ = engine::GameObject::CreateTemplate("CheckPoint");
    design_->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* cp = design_->AddComponent<CarVolumeCheckPoint>();
    cp->ringRenderer = Painted("Ring", kRing);
    cp->signRenderer = Painted("Sign", kSign);
    manager_ = engine::GameObject::Create("TrackGamePlay")->AddComponent<TrackGamePlay>();
  }

  engine::MeshRenderer* Painted(const char* name, const Color& c) {
    auto* r = engine::GameObject::Create(name, design_->transform())
                  ->AddComponent<engine::MeshRenderer>();
    auto material = engine::Material::New("Tervane/Transparent");
    material->SetColor(c);
    r->SetSharedMaterial(material);
    return r;
  }

  CarVolumeCheckPoint* Place() {
    auto* cp = engine::Instantiate(design_)->GetComponent<CarVolumeCheckPoint>();
    cp->OnActivated = [this](CarVolumeCheckPoint* c, Dravo_CarController* car) {
      reports_.push_back({c, car});
    };
    return cp;
  }
  Dravo_CarController* AiCar() {
    Dravo_CarController* car = Car(true);
    car->trackGameplay = manager_;
    return car;
  }

  static Color RingOf(CarVolumeCheckPoint* cp) { return cp->ringRenderer->material()->color(); }
  static Color SignOf(CarVolumeCheckPoint* cp) { return cp->signRenderer->material()->color(); }
  static bool Armed(CarVolumeCheckPoint* cp) {
    return cp->GetComponent<engine::Collider>()->enabled();
  }
  static void ExpectColor(const Color& got, const Color& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
    EXPECT_NEAR(got.a, want.a, tolerance);
  }

  struct Report {
    CarVolumeCheckPoint* checkPoint;
    Dravo_CarController* car;
  };
  engine::GameObject* design_ = nullptr;
  TrackGamePlay* manager_ = nullptr;
  std::vector<Report> reports_;
};

TEST_F(CheckPointTest, PlayerCarIsReportedOnceUntilResetAndAICarsOnlyNoteIt) {
  CarVolumeCheckPoint* cp = Place();
  Dravo_CarController* ai = AiCar();
  Dravo_CarController* player = Car(false, {10, 200, 0});

  // An AI car: noted as its last checkpoint; the ring does not react and stays armed.
  cp->OnTriggerEnter(Body(ai));
  EXPECT_EQ(manager_->carAICheckpointDict[ai].get(), cp);
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(Armed(cp));
  engine::Engine::RunFrames(30);
  ExpectColor(RingOf(cp), kRing);

  // Props and characters' limbs pass through.
  cp->OnTriggerEnter(Loose(""));
  cp->OnTriggerEnter(Loose(kMuscleTag));
  EXPECT_TRUE(reports_.empty());

  // The player's car: one report for both its colliders, and the checkpoint disarms.
  cp->OnTriggerEnter(Body(player));
  cp->OnTriggerEnter(Cabin(player));
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].checkPoint, cp);
  EXPECT_EQ(reports_[0].car, player);
  EXPECT_FALSE(Armed(cp));

  // Crossed again, by the player or an AI car: nothing until the reset.
  manager_->carAICheckpointDict[ai] = nullptr;
  cp->OnTriggerEnter(Body(player));
  cp->OnTriggerEnter(Body(ai));
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(manager_->carAICheckpointDict[ai].get(), nullptr);

  cp->ResetState();
  EXPECT_TRUE(Armed(cp));
  cp->OnTriggerEnter(Body(player));
  EXPECT_EQ(reports_.size(), 2u);
}

TEST_F(CheckPointTest, FlashGoesWhiteThenTransparentOnThisCheckPointOnly) {
  CarVolumeCheckPoint* crossed = Place();
  CarVolumeCheckPoint* other = Place();
  Dravo_CarController* player = Car(false);
  crossed->OnTriggerEnter(Body(player));

  // White with each material's own alpha after the first 0.15 s ...
  engine::Engine::RunFrames(9);
  ExpectColor(RingOf(crossed), Color(1, 1, 1, kRing.a), 0.03f);
  ExpectColor(SignOf(crossed), Color(1, 1, 1, kSign.a), 0.03f);
  // ... then transparent black 0.25 s later, and it stays so.
  engine::Engine::RunFrames(60);
  ExpectColor(RingOf(crossed), Color(0, 0, 0, 0));
  ExpectColor(SignOf(crossed), Color(0, 0, 0, 0));

  // The other checkpoint and the template's shared material keep their colours.
  ExpectColor(RingOf(other), kRing);
  ExpectColor(SignOf(other), kSign);
  ExpectColor(design_->transform()
                  ->Find("Ring")
                  ->gameObject()
                  ->GetComponent<engine::MeshRenderer>()
                  ->sharedMaterial()
                  ->color(),
              kRing);

  crossed->ResetState();
  ExpectColor(RingOf(crossed), kRing);
  ExpectColor(SignOf(crossed), kSign);
}

TEST_F(CheckPointTest, ResetDuringTheFlashKeepsTheRestoredColours) {
  CarVolumeCheckPoint* cp = Place();
  cp->OnTriggerEnter(Body(Car(false)));
  engine::Engine::RunFrames(6);
  cp->ResetState();
  engine::Engine::RunFrames(60);
  ExpectColor(RingOf(cp), kRing);
  ExpectColor(SignOf(cp), kSign);
  EXPECT_TRUE(Armed(cp));
}

}  // namespace
}  // namespace tervane::testing
