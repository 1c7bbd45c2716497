/*
 * Exercises the small button, switch and mask components of the UI, partly by calling their
 * pointer handlers and partly by tapping the screen point where the button lies. Components that
 * need their fields on waking are added to an inactive object, filled in and then activated.
 * Sprites, clips and materials are held by locals of the test, which must outlive their use
 * because several are handed over as bare pointers. The switch tests also move the preferences to
 * a folder of their own and delete it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/audio/one_shot_ui_audio_handler.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/store/paths.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui_fixture.h"
#include "ui/common/alpha_mask_ui_component.h"
#include "ui/common/button_click_sound_effect.h"
#include "ui/common/button_lighting_effect.h"
#include "ui/common/button_scale_animation.h"
#include "ui/common/simple_switch.h"

namespace tervane {
namespace {

using engine::Engine;
using engine::Vector2;
using engine::Vector3;

class WidgetsTest : public ui_test::UITest {
 protected:
  engine::Button* NewButton(const std::string& name = "Button") {
    engine::Button* b = engine::ui::CreateButton(root(), name, name, {300, 120});
    return b;
  }
  // Gives a point in screen space, which is what Down, Up and Tap are passed.
  static Vector2 Centre(engine::Component* c) {
    return engine::ScreenBounds(engine::EnsureRectTransform(c->gameObject())).center();
  }
};

// The press and the release each take the share of scaleDuration still to go.
TEST_F(WidgetsTest, PressScaleTakesTheShareOfItsDurationStillToGo) {
  struct Case {
    const char* name;
    float startX;  // the button's x scale when the pointer acts
    bool press;
    Vector2 target, normal;
    float expectedSeconds;
    float endX;
  };
  // The time is the default scaleDuration of 0.2 s times the x distance still to go over the whole
  // x distance, held to 0..1. Released at 0.9: (1 - 0.9) / (1 - 0.8) = 0.5, so 0.1 s. Pressed at
  // 1.2 the share would be 2 and is cut to 1. With equal x scales the whole distance is 0 and so
  // is the time, though y still has to get from 1 to 0.5.
  const Case cases[] = {
      {"press from rest", 1.0f, true, {0.8f, 0.7f}, {1, 1}, 0.2f, 0.8f},
      {"release from fully pressed", 0.8f, false, {0.8f, 0.7f}, {1, 1}, 0.2f, 1.0f},
      {"release half-way", 0.9f, false, {0.8f, 0.7f}, {1, 1}, 0.1f, 1.0f},
      {"press again when already pressed", 0.8f, true, {0.8f, 0.7f}, {1, 1}, 0.0f, 0.8f},
      {"scale beyond rest is clamped", 1.2f, true, {0.8f, 0.7f}, {1, 1}, 0.2f, 0.8f},
      {"equal x scales", 1.0f, true, {1, 0.5f}, {1, 1}, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Button* b = NewButton(c.name);
    auto* s = b->gameObject()->AddComponent<ButtonScaleAnimation>();
    s->targetScale = c.target;
    s->normalScale = c.normal;
    // x and y start alike even where their targets differ, as with 0.8 and 0.7; the expected time
    // follows from x alone.
    b->transform()->SetLocalScale({c.startX, c.startX, 1});
    engine::PointerEventData e;
    if (c.press)
      s->OnPointerDown(e);
    else
      s->OnPointerUp(e);
    EXPECT_NEAR(s->runningTween().Duration(), c.expectedSeconds, 1e-5f);
    // Longer than the longest run, 0.2 s, so each case has reached its end.
    Engine::RunSeconds(0.25);
    const Vector3 scale = b->transform()->localScale();
    EXPECT_NEAR(scale.x, c.endX, 1e-5f);
    EXPECT_NEAR(scale.y, c.press ? c.target.y : c.normal.y, 1e-5f);
    EXPECT_EQ(scale.z, 1);
  }
}

TEST_F(WidgetsTest, PressedButtonShrinksWhileHeldThroughTheEventSystem) {
  engine::Button* b = NewButton();
  auto* s = b->gameObject()->AddComponent<ButtonScaleAnimation>();
  s->targetScale = {0.9f, 0.9f};
  const Vector2 at = Centre(b);
  Down(at);
  Engine::RunSeconds(0.1);
  const float halfWay = b->transform()->localScale().x;
  EXPECT_LT(halfWay, 1);
  EXPECT_GT(halfWay, 0.9f);
  Up(at);  // released before the press ended: it returns from where it was
  // Only part of the way is left to return: from 0.95, say, it is 0.05 of 0.1, which takes half of
  // 0.2 s.
  EXPECT_LT(s->runningTween().Duration(), 0.2f);
  Engine::RunSeconds(0.25);
  EXPECT_FLOAT_EQ(b->transform()->localScale().x, 1);
}

TEST_F(WidgetsTest, ClickSoundPlaysTheInterfaceClickAndNothingWithoutAPlayer) {
  engine::Button* b = NewButton();
  b->gameObject()->AddComponent<ButtonClickSoundEffect>();
  Tap(Centre(b));  // no sound player yet: nothing to play, nothing fails

  // The player is given bare pointers, so these two handles keep the clips alive until the test
  // ends.
  auto click = engine::AudioClip::CreateWithLength("click", 0.1f);
  auto popUp = engine::AudioClip::CreateWithLength("popup", 0.3f);
  engine::GameObject* go = engine::GameObject::Create("UISounds");
  auto* source = go->AddComponent<engine::AudioSource>();
  auto* player = go->AddComponent<OneShotUIAudioHandler>();
  player->audioSource = source;
  player->audioClipButtonClick = click.get();
  player->audioClipPopupShop = popUp.get();
  Tap(Centre(b));
  // One voice, from the second tap alone: the first left nothing waiting. The assertion also stops
  // the test before an empty list is indexed.
  ASSERT_EQ(source->oneShotVoices().size(), 1u);
  EXPECT_EQ(source->oneShotVoices()[0].clip.get(), click.get());
}

TEST_F(WidgetsTest, LightSweepWritesTheMaterialOnEveryStepAndLoopsUntilDisabled) {
  engine::Button* b = NewButton();
  auto material = engine::Material::New("Tervane/UI");
  // Inactive while the fields are filled in, so the sweep cannot start without its material and
  // curves.
  b->gameObject()->SetActive(false);
  auto* light = b->gameObject()->AddComponent<ButtonLightingEffect>();
  light->material = material;
  light->angle = 30;
  light->brightness = 2;
  light->scaleX = 3;
  light->scaleY = 0.5f;
  light->startOffset = {-1, 0.5f};
  light->endOffset = {1, -0.5f};
  light->duration = 1;
  light->delay = 0.5f;
  light->brightCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  // The offset overshoots past its ends; the sweep stays between them.
  light->offsetCurve = engine::AnimationCurve::Linear(0, -0.5f, 1, 1.5f);
  b->gameObject()->SetActive(true);

  Engine::RunSeconds(0.45);
  EXPECT_EQ(material->GetFloat(ButtonLightingEffect::kBrightnessProperty), 0) << "still waiting";
  Engine::RunSeconds(0.5);  // about a tenth of a second into the first sweep
  // Read from the tween and not reckoned from the time run, so the expected values hold for
  // whichever frame the sweep has reached. Elapsed(false) leaves finished loops out.
  const float t1 = light->runningTween().Elapsed(false);
  ASSERT_GT(t1, 0.05f);
  EXPECT_NEAR(material->GetFloat(ButtonLightingEffect::kBrightnessProperty),
              2 * light->brightCurve.Evaluate(t1), 1e-4f);
  // The angle is in degrees: the cosine of 30 is sqrt(3) / 2 and its sine 0.5.
  EXPECT_NEAR(material->GetFloat(ButtonLightingEffect::kCosAngleProperty), std::sqrt(3.0f) / 2,
              1e-5f);
  EXPECT_NEAR(material->GetFloat(ButtonLightingEffect::kSinAngleProperty), 0.5f, 1e-5f);
  // The offset curve is the line -0.5 + 2t, held to 0..1. At t = 0.1 it gives -0.3, held to 0, so
  // the offset is still the start (-1, 0.5); at t = 0.5 it gives 0.5 and the offset is (0, 0).
  const float c1 = std::clamp(-0.5f + 2 * t1, 0.0f, 1.0f);
  const engine::Vector4 to = material->GetVector(ButtonLightingEffect::kLightTilingOffsetProperty);
  // x and y carry the scale, z and w the moving offset.
  EXPECT_FLOAT_EQ(to.x, 3);
  EXPECT_FLOAT_EQ(to.y, 0.5f);
  EXPECT_NEAR(to.z, -1 + 2 * c1, 1e-4f);
  EXPECT_NEAR(to.w, 0.5f - c1, 1e-4f);

  // Later sweeps follow one another without the delay.
  Engine::RunSeconds(2.0);
  EXPECT_TRUE(light->runningTween().IsPlaying());
  EXPECT_EQ(light->runningTween().CompletedLoops(), 2);
  // Two seconds are two whole sweeps, so the time within the loop is t1 again; a delay repeated
  // between sweeps would shift it.
  EXPECT_NEAR(light->runningTween().Elapsed(false), t1, 0.02f);

  b->gameObject()->SetActive(false);
  EXPECT_FALSE(light->runningTween().IsActive());
  // Sampled after the object is switched off; the next half second must not change it.
  const float frozen = material->GetFloat(ButtonLightingEffect::kBrightnessProperty);
  Engine::RunSeconds(0.5);
  EXPECT_EQ(material->GetFloat(ButtonLightingEffect::kBrightnessProperty), frozen);
}

class SwitchTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's folder.
    dataDir =
        std::filesystem::temp_directory_path() / ("tervane-switch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    engine::Paths::SetDataDir(dataDir);
    // Reloaded only once the new folder is set, so that the preferences come from there.
    engine::Prefs::Reload();
  }
  void TearDown() override {
    // The base is torn down while the data folder is still set; the path is reset and the folder
    // deleted after that.
    WidgetsTest::TearDown();
    engine::Paths::SetDataDir({});
    std::filesystem::remove_all(dataDir);
  }
  std::filesystem::path dataDir;
};

TEST_F(SwitchTest, ClicksFlipTheSwitchItsIconAndTheStoredHapticsSetting) {
  auto onSprite = engine::Sprite::Create("on", nullptr, engine::Rect(0, 0, 8, 8));
  auto offSprite = engine::Sprite::Create("off", nullptr, engine::Rect(0, 0, 8, 8));
  engine::Button* b = NewButton("Vibration");
  engine::GameObject* on = engine::ui::CreateUIObject("On", b->transform());
  engine::GameObject* off = engine::ui::CreateUIObject("Off", b->transform());
  engine::Image* icon = engine::ui::CreateImage(b->transform(), "Icon");
  // The icon is a child of the button, and as a raycast target it could catch the taps meant for
  // it.
  icon->raycastTarget = false;
  b->gameObject()->SetActive(false);  // filled in before it wakes, as a layout does
  auto* sw = b->gameObject()->AddComponent<SimpleSwitch>();
  sw->SetParts(on, off, b);
  sw->onIcon = onSprite.get();
  sw->offIcon = offSprite.get();
  sw->icon = icon;
  b->gameObject()->SetActive(true);

  // The panel shows the saved state when it starts, which writes it again.
  sw->SetStatus(true);
  // The fallback -1 tells a missing entry from a stored 0.
  EXPECT_EQ(engine::Prefs::GetInt(SimpleSwitch::kHapticPreferenceKey, -1), 1);
  // The switch starts on, so the first tap turns it off.
  for (bool expectOn : {false, true, false}) {
    Tap(Centre(b));
    EXPECT_EQ(sw->currentStatus(), expectOn);
    EXPECT_EQ(on->activeSelf(), expectOn);
    EXPECT_EQ(off->activeSelf(), !expectOn);
    EXPECT_EQ(icon->sprite.get(), expectOn ? onSprite.get() : offSprite.get());
    EXPECT_EQ(engine::Prefs::GetInt(SimpleSwitch::kHapticPreferenceKey, -1), expectOn ? 1 : 0);
  }
}

TEST_F(WidgetsTest, AlphaMaskGivesItsImageACopyOfTheSourceCarryingTheColourTexture) {
  auto source = engine::Material::New("Tervane/UI");
  auto colours = engine::Texture2D::Create(4, 4);
  engine::Image* image = engine::ui::CreateImage(root(), "Masked");
  image->gameObject()->SetActive(false);
  auto* mask = image->gameObject()->AddComponent<AlphaMaskUIComponent>();
  mask->sourceMaterial = source;
  mask->texture = colours;
  mask->tilingOffset = {2, 1, 0.5f, 0};
  image->gameObject()->SetActive(true);

  // Fetched once and kept, so the later checks can tell whether the component still writes to this
  // same material.
  engine::Material* copy = mask->material();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source.get());
  EXPECT_EQ(image->material, copy);
  EXPECT_EQ(copy->GetTexture(AlphaMaskUIComponent::kColorTexProperty).get(), colours.get());
  EXPECT_EQ(copy->GetVector(AlphaMaskUIComponent::kColorTexTilingOffsetProperty),
            engine::Vector4(2, 1, 0.5f, 0));
  EXPECT_EQ(source->GetTexture(AlphaMaskUIComponent::kColorTexProperty), nullptr)
      << "the source stays as it was";

  // A new texture reaches the image's copy.
  auto other = engine::Texture2D::Create(2, 2);
  mask->SetTexture(other);
  EXPECT_EQ(copy->GetTexture(AlphaMaskUIComponent::kColorTexProperty).get(), other.get());

  // While editing the set-up works on a material of its own, never on the source.
  mask->EditorSetUp();
  ASSERT_NE(mask->editorMaterial(), nullptr);
  EXPECT_NE(mask->editorMaterial(), source.get());
  EXPECT_NE(mask->editorMaterial(), copy);
  EXPECT_EQ(image->material, mask->editorMaterial());

  // The copy is freed with the component, so the pointer held above must not be followed from here
  // on.
  engine::DestroyImmediate(mask);
  EXPECT_EQ(image->material, nullptr) << "no material left pointing at a freed copy";
}

}  // namespace
}  // namespace tervane
