// The in-level fade on the simulated clock: dark, hold, clear, with its completion flags.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/ui/ui_factory.h"
#include "ui/in_level/track_transition_ui_controller.h"

namespace tervane::testing {
namespace {

class FadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Init();
    engine::Canvas* canvas = engine::ui::CreateCanvas("Fade");
    image = engine::ui::CreateImage(canvas->transform(), "Black");
    image->gameObject()->SetActive(false);
    fade = canvas->gameObject()->AddComponent<TrackTransitionUIController>();
    fade->imageFade = image;
  }
  void TearDown() override { engine::Engine::Shutdown(); }
  // Runs to `seconds` after the fade started.
  void RunTo(float seconds) {
    while (elapsed_ + 1e-4f < seconds) {
      engine::Engine::Frame();
      elapsed_ += 1.0f / 60;
    }
  }

  engine::Image* image = nullptr;
  TrackTransitionUIController* fade = nullptr;

 private:
  float elapsed_ = 0;
};

TEST_F(FadeTest, FadesInHoldsAndFadesOutSettingItsFlags) {
  fade->SetDurations(0.3f, 0.5f, 0.2f);
  fade->PlayFade();
  EXPECT_TRUE(image->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(image->color.a, 0);
  EXPECT_EQ(image->color.r, 0);
  // The tweens' default ease (out-quad): three quarters dark half way in.
  RunTo(0.15f);
  EXPECT_NEAR(image->color.a, 0.75f, 0.02f);
  EXPECT_FALSE(fade->fadeInCompleted);
  RunTo(0.35f);
  EXPECT_TRUE(fade->fadeInCompleted);
  EXPECT_FLOAT_EQ(image->color.a, 1);
  RunTo(0.45f);  // still dark
  EXPECT_FLOAT_EQ(image->color.a, 1);
  RunTo(0.75f);
  EXPECT_NEAR(image->color.a, 0.25f, 0.02f);
  EXPECT_FALSE(fade->fadeOutCompleted);
  RunTo(1.05f);
  EXPECT_TRUE(fade->fadeOutCompleted);
  EXPECT_FALSE(image->gameObject()->activeSelf());
}

TEST_F(FadeTest, WithoutAFadeInTheScreenIsDarkAtOnce) {
  fade->SetDurations(0, 0.2f, 0.1f);
  fade->PlayFade();
  EXPECT_TRUE(fade->fadeInCompleted);
  EXPECT_FLOAT_EQ(image->color.a, 1);
  RunTo(0.35f);
  EXPECT_TRUE(fade->fadeOutCompleted);
}

TEST_F(FadeTest, ASecondFadeReplacesTheFirst) {
  fade->SetDurations(0.2f, 0.2f, 0.1f);
  fade->PlayFade();
  RunTo(0.3f);
  ASSERT_TRUE(fade->fadeInCompleted);
  fade->PlayFade();
  EXPECT_FALSE(fade->fadeInCompleted);
  EXPECT_FLOAT_EQ(image->color.a, 0);
  RunTo(0.5f);
  // The first fade's clearing would have finished by now; the second is only dark.
  EXPECT_FALSE(fade->fadeOutCompleted);
  EXPECT_FLOAT_EQ(image->color.a, 1);
}

}  // namespace
}  // namespace tervane::testing
