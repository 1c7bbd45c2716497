/*
 * Builds two separate canvases in code: the intro's bars with a skip button, and a black image for
 * fades. Each canvas object carries the controller that is returned to the caller in IntroScreens.
 * Both start out invisible, but in different ways: the intro's whole canvas is switched off, while
 * for the fade only the image is.
 */
#include "content/intro_overlay.h"

#include "content/ui_palette.h"
#include "platform/core/core.h"
#include "platform/ui/ui_factory.h"
#include "ui/in_level/track_intro_ui_controller.h"
#include "ui/in_level/track_transition_ui_controller.h"

namespace tervane::content {
namespace {

const engine::Color kBar{0.02f, 0.02f, 0.03f, 0.92f};
constexpr float kBarHeight = 86;
constexpr int kIntroSortingOrder = 20;
// Above the intro's order, so the fade also covers the bars and the skip button.
constexpr int kFadeSortingOrder = 30;

// Stretched across the canvas, `height` tall, at the top (y 1) or the bottom (y 0).
void Bar(engine::Transform* root, const char* name, float y) {
  engine::Image* bar = engine::ui::CreateImage(root, name, kBar);
  engine::RectTransform* rt = engine::EnsureRectTransform(bar->gameObject());
  // Anchors and pivot share the same y, so the bar lies flush with its edge and its height extends
  // inward.
  rt->SetAnchors({0, y}, {1, y});
  rt->SetPivot({0.5f, y});
  rt->SetAnchoredPosition({0, 0});
  rt->SetSizeDelta({0, kBarHeight});
  bar->raycastTarget = false;
}

}  // namespace

IntroScreens CreateIntroScreens() {
  IntroScreens screens;

  engine::Canvas* canvas =
      engine::ui::CreateCanvas("IntroOverlay", {1280, 720}, 0.5f, kIntroSortingOrder);
  engine::Transform* root = canvas->transform();
  Bar(root, "Top Bar", 1);
  Bar(root, "Bottom Bar", 0);
  engine::Button* skip = engine::ui::CreateButton(root, "Skip", kSkipLabel, {150, 60});
  engine::RectTransform* rt = engine::EnsureRectTransform(skip->gameObject());
  rt->SetAnchors({1, 0}, {1, 0});
  rt->SetPivot({1, 0.5f});
  // With the pivot at mid-height this centres the button in the bottom bar: 43 up, leaving 13 of
  // the 86 free above and below its 60.
  rt->SetAnchoredPosition({-32, kBarHeight / 2});
  skip->targetGraphic->color = kUiAccent;
  engine::Text* label = skip->GetComponentInChildren<engine::Text>();
  label->fontStyle = engine::FontStyle::Bold;
  label->fontSize = 28;
  label->color = kUiLabel;
  auto* intro = canvas->gameObject()->AddComponent<TrackIntroUIController>();
  // The listener keeps a Ref rather than the bare pointer and tests it on each click before
  // calling Skip.
  engine::Ref<TrackIntroUIController> self(intro);
  skip->onClick.AddListener([self] {
    if (self) self->Skip();
  });
  canvas->gameObject()->SetActive(false);
  screens.intro = intro;

  engine::Canvas* fadeCanvas =
      engine::ui::CreateCanvas("Fade", {1280, 720}, 0.5f, kFadeSortingOrder);
  engine::Image* black =
      engine::ui::CreateImage(fadeCanvas->transform(), "Black", engine::Color(0, 0, 0, 0));
  engine::RectTransform* full = engine::EnsureRectTransform(black->gameObject());
  full->SetAnchors({0, 0}, {1, 1});
  // Zero on top of full-stretch anchors makes the image exactly as large as the canvas.
  full->SetSizeDelta({0, 0});
  black->raycastTarget = false;
  // Only the image is switched off; the canvas object with the fade controller stays active.
  black->gameObject()->SetActive(false);
  auto* fade = fadeCanvas->gameObject()->AddComponent<TrackTransitionUIController>();
  fade->imageFade = black;
  screens.fade = fade;
  return screens;
}

}  // namespace tervane::content
