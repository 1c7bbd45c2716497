/*
 * Builds the pause screen in code and runs its showing and hiding. Create makes a canvas with an
 * inactive, stretched root, and Build fills it with the animations, the panel, the widgets and,
 * last, the input blocker. Show turns the stored show kind into a list of animations and hands it
 * to the base controller; Hide plays one fade on the root. The Slide, Fade and Tint buttons go
 * through ReplayWith, which stores a kind, hides, and shows again after a delay. Callbacks hold a
 * Ref to the screen and test it, since they may run after the screen is gone.
 */
#include "content/widget_showcase.h"

#include <string>

#include "content/audio/game_sounds.h"
#include "content/ui_art.h"
#include "content/ui_palette.h"
#include "foundation/audio/audio_utility.h"
#include "foundation/audio/one_shot_ui_audio_handler.h"
#include "platform/assets/resources.h"
#include "platform/audio/audio_clip.h"
#include "platform/store/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui.h"
#include "ui/common/alpha_mask_ui_component.h"
#include "ui/common/button_click_sound_effect.h"
#include "ui/common/button_lighting_effect.h"
#include "ui/common/button_scale_animation.h"

namespace tervane::content {
namespace {

const engine::Color kBackdrop{0.02f, 0.03f, 0.05f, 0.55f};
const engine::Color kPanel{0.08f, 0.09f, 0.13f, 0.94f};
const engine::Color kTeal{0.1f, 0.7f, 0.72f, 1};
const engine::Color kReward{0.25f, 0.78f, 0.36f, 1};
const engine::Color kMuted{0.32f, 0.34f, 0.4f, 1};

constexpr engine::Vector2 kPanelSize{760, 500};
// To clear the bottom edge, a centred panel must travel half the canvas height plus half its own:
// 360 + 250 = 610 on a canvas 720 high. The 760 here still suffices for one 1020 high.
constexpr float kSlideDistance = 760;  // from below the screen's bottom edge
constexpr float kHeaderHeight = 88;
// How long the screen stays away between hiding and showing again, after its fade.
constexpr float kReplayGap = 0.2f;

// Anchor and pivot are the same point, so pos is the gap between that point on the element and the
// same point on its parent. With {0.5, 0} and {0, 28}, the element's bottom edge sits 28 above the
// parent's bottom edge, whatever the element's size.
engine::RectTransform* Place(engine::Component* c, engine::Vector2 anchor, engine::Vector2 pos) {
  engine::RectTransform* rt = engine::EnsureRectTransform(c->gameObject());
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(anchor);
  rt->SetAnchoredPosition(pos);
  return rt;
}

void Stretch(engine::GameObject* go) {
  engine::RectTransform* rt = engine::EnsureRectTransform(go);
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetOffsetMin({0, 0});
  rt->SetOffsetMax({0, 0});
}

engine::Text* Label(engine::Transform* parent, const std::string& text, int size,
                    engine::Vector2 box, engine::Color color = kUiLabel, bool bold = false) {
  engine::Text* t = engine::ui::CreateText(parent, text, text, size, box);
  t->color = color;
  t->alignment = engine::TextAnchor::MiddleCenter;
  if (bold) t->fontStyle = engine::FontStyle::Bold;
  return t;
}

// A button that shrinks while held and clicks.
engine::Button* PressButton(engine::Transform* parent, const std::string& label,
                            engine::Vector2 size, engine::Color color, int fontSize) {
  engine::Button* b = engine::ui::CreateButton(parent, label, label, size);
  b->targetGraphic->color = color;
  // The screen is inactive while it is being built, so the search passes true to take in inactive
  // objects.
  engine::Text* text = b->GetComponentInChildren<engine::Text>(true);
  text->fontStyle = engine::FontStyle::Bold;
  text->fontSize = fontSize;
  text->color = kUiLabel;
  b->gameObject()->AddComponent<ButtonScaleAnimation>();
  b->gameObject()->AddComponent<ButtonClickSoundEffect>();
  return b;
}

// The interface sounds are played by the scene's one-shot player; the autoplay scene has none
// of its own.
void EnsureInterfaceSounds() {
  // A player that is already there is kept, so a scene's own sounds are not replaced.
  if (OneShotUIAudioHandler::current) return;
  // Created without a parent, so the player is not part of the canvas and is not destroyed with it
  // in OnDestroy.
  engine::GameObject* go = engine::GameObject::Create("InterfaceSounds");
  auto* source = go->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  AudioUtility::SetAudioGroup(source, AudioGroup::UI);
  auto* player = go->AddComponent<OneShotUIAudioHandler>();
  player->audioSource = source;
  player->audioClipButtonClick = engine::Resources::Load<engine::AudioClip>(kUIClickClip);
  player->audioClipPopupShop = engine::Resources::Load<engine::AudioClip>(kUIPopupClip);
}

}  // namespace

WidgetShowcaseUIController* WidgetShowcaseUIController::Create(int sortingOrder) {
  engine::Canvas* canvas =
      engine::ui::CreateCanvas("WidgetShowcase", {1280, 720}, 0.5f, sortingOrder);
  engine::GameObject* go = engine::ui::CreateUIObject("Showcase", canvas->transform());
  Stretch(go);
  go->SetActive(false);  // wakes once its layout is in place
  auto* screen = go->AddComponent<WidgetShowcaseUIController>();
  screen->Build(canvas);
  return screen;
}

void WidgetShowcaseUIController::Build(engine::Canvas* canvas) {
  canvas_ = canvas->gameObject();
  engine::GameObject* root = gameObject();
  EnsureInterfaceSounds();
  // The show block lasts as long as the slide and outlasts the 0.45 panel fade; the hide block
  // equals the fade-out's 0.3. Change these together with the animation durations.
  showBlockDuration = 0.5f;
  hideBlockDuration = 0.3f;

  // The root, the backdrop and the panel each have their own CanvasGroup. That lets the fade-out
  // act on the whole screen while the fade-ins work on the backdrop and panel separately.
  auto* group = root->AddComponent<engine::CanvasGroup>();
  fadeOutAnimation = root->AddComponent<UIAnimationCanvasGroup>();
  fadeOutAnimation->canvasGroup = group;
  fadeOutAnimation->startValue = 1;
  fadeOutAnimation->endValue = 0;
  fadeOutAnimation->duration = 0.3f;

  engine::Image* backdrop = engine::ui::CreateImage(root->transform(), "Backdrop", kBackdrop);
  Stretch(backdrop->gameObject());
  backdropFade_ = backdrop->gameObject()->AddComponent<UIAnimationCanvasGroup>();
  backdropFade_->canvasGroup = backdrop->gameObject()->AddComponent<engine::CanvasGroup>();
  backdropFade_->duration = 0.35f;

  engine::Image* panel = engine::ui::CreatePanel(root->transform(), "Panel", kPanel, kPanelSize);
  slide_ = panel->gameObject()->AddComponent<UIAnimationAnchoredPos>();
  slide_->rectTransform = panel->rectTransform();
  slide_->offset = {0, -kSlideDistance};
  slide_->duration = 0.5f;
  // Comes after rectTransform and offset are set, while the panel is still at its resting place.
  slide_->Initialize();
  fade_ = panel->gameObject()->AddComponent<UIAnimationCanvasGroup>();
  fade_->canvasGroup = panel->gameObject()->AddComponent<engine::CanvasGroup>();
  fade_->duration = 0.45f;

  engine::Image* header = engine::ui::CreatePanel(panel->transform(), "Header", kUiAccent,
                                                  {kPanelSize.x, kHeaderHeight});
  Place(header, {0.5f, 1}, {0, 0});
  header->raycastTarget = false;
  tint_ = header->gameObject()->AddComponent<UIAnimationImage>();
  tint_->image = header;
  tint_->startValue = kTeal;
  // The end colour is the one the header was created with, so the header looks the same after a
  // show that leaves the tint out.
  tint_->endValue = kUiAccent;
  tint_->duration = 0.7f;
  Place(Label(header->transform(), kTitle, 42, {400, kHeaderHeight}, kUiLabel, true), {0.5f, 0.5f},
        {0, 0});

  // The widgets must be in place before the blocker is created, because the blocker has to lie
  // over them.
  BuildWidgets(panel->transform());

  // On top of everything on the screen, and up only while a block runs.
  engine::Image* blockImage = engine::ui::CreateInputBlocker(root->transform());
  // Starts inactive; left on, it would keep input from the buttons below.
  blockImage->gameObject()->SetActive(false);
  blocker = blockImage->gameObject();
}

void WidgetShowcaseUIController::BuildWidgets(engine::Transform* panel) {
  engine::Ref<WidgetShowcaseUIController> self(this);

  // The three ways in: each hides the screen and brings it back with that animation alone.
  Place(Label(panel, "Show again with", 24, {300, 36}, engine::Color(1, 1, 1, 0.75f)), {0.5f, 1},
        {0, -kHeaderHeight - 18});
  const char* names[] = {"Slide", "Fade", "Tint"};
  const ShowKind kinds[] = {ShowKind::Slide, ShowKind::Fade, ShowKind::Tint};
  for (int i = 0; i < 3; ++i) {
    engine::Button* b = PressButton(panel, names[i], {190, 70}, kTeal, 28);
    // Centres fall at -220, 0 and 220; with buttons 190 wide that leaves gaps of 30.
    Place(b, {0.5f, 1}, {(i - 1) * 220.0f, -kHeaderHeight - 62});
    // Copied out for the lambda to capture by value, as the array and the index are gone by the
    // time of a click.
    const ShowKind kind = kinds[i];
    b->onClick.AddListener([self, kind] {
      if (self) self->ReplayWith(kind);
    });
    // The slot follows the order of the two arrays above, and kindButton relies on it.
    kindButtons_[i] = b;
  }

  // The vibration switch: a track with a knob that sits right and green when on.
  Place(Label(panel, "Vibration", 28, {180, 40}), {0, 1}, {60, -250});
  engine::Button* track = engine::ui::CreateButton(panel, "VibrationSwitch", "", {130, 60});
  track->targetGraphic->color = engine::Color(0.16f, 0.17f, 0.22f, 1);
  Place(track, {0, 1}, {60, -298});
  track->GetComponentInChildren<engine::Text>(true)->gameObject()->SetActive(false);
  // Both knobs exist at once, and the switch is given the pair. On the 130-wide track the on knob
  // covers 72 to 124 and the off knob 6 to 58.
  engine::Image* on = engine::ui::CreatePanel(track->transform(), "On", kReward, {52, 48});
  Place(on, {1, 0.5f}, {-6, 0});
  on->raycastTarget = false;
  engine::Image* off = engine::ui::CreatePanel(track->transform(), "Off", kMuted, {52, 48});
  Place(off, {0, 0.5f}, {6, 0});
  off->raycastTarget = false;
  engine::Image* icon = engine::ui::CreateImage(panel, "VibrationIcon", kUiLabel, {60, 60});
  Place(icon, {0, 1}, {206, -298});
  icon->raycastTarget = false;
  // The status is set last, once the knobs, both icons and the icon image are known, so that the
  // first state has everything it needs to be shown.
  auto* sw = track->gameObject()->AddComponent<SimpleSwitch>();
  sw->SetParts(on->gameObject(), off->gameObject(), track);
  sw->onIcon = VibrationOnIcon();
  sw->offIcon = VibrationOffIcon();
  sw->icon = icon;
  // As the settings and pause panels do: show the saved state (absent counts as on).
  sw->SetStatus(engine::Prefs::GetInt(SimpleSwitch::kHapticPreferenceKey, 1) == 1);
  switch_ = sw;

  // A round livery badge: the stripes cut to a disc by the badge's own alpha.
  engine::Image* badge =
      engine::ui::CreateImage(panel, "LiveryBadge", engine::Color::white(), {130, 130});
  badge->sprite = DiscSprite();
  badge->raycastTarget = false;
  Place(badge, {1, 1}, {-90, -236});
  auto* mask = badge->gameObject()->AddComponent<AlphaMaskUIComponent>();
  mask->sourceMaterial = NewAlphaMaskMaterial();
  mask->texture = LiveryStripesTexture();
  // The first two numbers repeat the stripes twice in each direction; the zeros leave them
  // unshifted.
  mask->tilingOffset = {2, 2, 0, 0};
  Place(Label(panel, "Livery", 22, {130, 30}), {1, 1}, {-90, -370});

  // Resume: the main action, with a light sweeping over it.
  engine::Button* resume = PressButton(panel, kResumeLabel, {300, 92}, kUiAccent, 36);
  Place(resume, {0.5f, 0}, {0, 28});
  auto sweep = NewLightSweepMaterial();
  // The graphic gets a plain pointer and the effect below gets the shared one. Both therefore work
  // on the same material, and the effect's share keeps it alive after this method returns.
  resume->targetGraphic->material = sweep.get();
  auto* light = resume->gameObject()->AddComponent<ButtonLightingEffect>();
  light->material = sweep;
  light->angle = 20;
  light->brightness = 1;
  light->startOffset = {1.1f, 0};
  light->endOffset = {-1.1f, 0};
  light->duration = 1.8f;
  light->delay = 0.4f;
  // Brightness is 0 at both ends and 1 in the middle, with flat tangents, so the light swells and
  // dies away smoothly. Being dark at the ends also hides the jump from the end offset back to the
  // start.
  light->brightCurve = engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  resume->onClick.AddListener([self] {
    if (self && self->onResume) self->onResume();
  });
  resume_ = resume;
}

// Gives null for All, which has no button of its own, so callers must check when the kind may be
// All.
engine::Button* WidgetShowcaseUIController::kindButton(ShowKind kind) const {
  switch (kind) {
    case ShowKind::Slide:
      return kindButtons_[0].get();
    case ShowKind::Fade:
      return kindButtons_[1].get();
    case ShowKind::Tint:
      return kindButtons_[2].get();
    case ShowKind::All:
      break;
  }
  return nullptr;
}

// Rebuilds the list from scratch each time. The stored kind stays set after a replay, so a later
// plain Show repeats the last button's animation, not the full entrance. Slide and Tint leave the
// backdrop's and panel's groups alone.
void WidgetShowcaseUIController::Show() {
  switch (showKind_) {
    case ShowKind::All:
      showAnimations = {backdropFade_, slide_, tint_};
      break;
    case ShowKind::Slide:
      showAnimations = {slide_};
      break;
    case ShowKind::Fade:
      showAnimations = {backdropFade_, fade_};
      break;
    case ShowKind::Tint:
      showAnimations = {tint_};
      break;
  }
  // The fade-out ends with the root group at alpha 0 and this method does not raise it, so
  // ShowPopUp is given that animation along with the list.
  ShowPopUp(showAnimations, fadeOutAnimation.get());
}

void WidgetShowcaseUIController::Hide() { HidePopUp(fadeOutAnimation.get()); }

void WidgetShowcaseUIController::ReplayWith(ShowKind kind) {
  showKind_ = kind;
  Hide();
  engine::Ref<WidgetShowcaseUIController> self(this);
  // Worked out from the animation's own fields, so the wait follows any change to the fade. With
  // no delay it is 0.3 + 0 + 0.2 = 0.5 seconds.
  const float away = fadeOutAnimation->duration + fadeOutAnimation->delay + kReplayGap;
  // The call is tied to this screen as its target, and the Ref is tested as well before Show runs.
  engine::Tweens::DelayedCall(away, [self] {
    if (self) self->Show();
  }).SetTarget(this);
}

// The screen sits under a canvas made just for it, so destroying the screen alone would leave an
// empty canvas behind.
void WidgetShowcaseUIController::OnDestroy() {
  if (canvas_) engine::Destroy(canvas_.get());
}

}  // namespace tervane::content
