/*
 * Builds one canvas holding the banner strip, the full-screen advert panel and the toast, then
 * polls the services every frame to show, hide and fill them. Awake builds the widgets once and
 * Update calls Refresh, which reads AdOverlay and the simulated toast, so no advert state is kept
 * here beyond what the widgets show. Input goes the other way: the close button calls
 * AdOverlay::PressClose, and the panel disappears on the first Refresh after the advert has been
 * closed. Refresh uses the widget pointers unchecked, so Build must run before it.
 */
#include "platform/sdk/ad_overlay_view.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk/simulated_device.h"
#include "platform/ui/ui_factory.h"

namespace engine::sdk {
namespace {

constexpr const char* kObjectName = "SdkOverlay";
const Vector2 kReference{1280, 720};
const Color kPanel{0.06f, 0.07f, 0.09f, 1};
const Color kAccent{1.0f, 0.55f, 0.1f, 1};
const Color kReward{0.3f, 0.85f, 0.4f, 1};
const Color kToastPanel{0, 0, 0, 0.75f};
constexpr float kBannerHeight = 50;  // canvas units of the reference size

// Anchors on the parent's opposite corners with a zero size delta make the rectangle match the
// parent at any screen size.
void Stretch(GameObject* go) {
  auto* rt = go->GetComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
}

// Both anchors sit on one point, so the widget keeps its own size and the position is an offset
// from that point of the parent.
void Place(Component* c, const Vector2& anchor, const Vector2& position) {
  auto* rt = c->GetComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int size,
            const Vector2& box, const Color& color) {
  Text* t = ui::CreateText(parent, name, text, size, box);
  t->fontStyle = FontStyle::Bold;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = color;
  return t;
}

}  // namespace

AdOverlayView* AdOverlayView::Ensure() {
  if (auto* view = FindObjectOfType<AdOverlayView>(true)) return view;
  Canvas* canvas = ui::CreateCanvas(kObjectName, kReference, 0.5f, kSortingOrder);
  DontDestroyOnLoad(canvas->gameObject());
  return canvas->gameObject()->AddComponent<AdOverlayView>();
}

void AdOverlayView::Awake() { Build(); }

void AdOverlayView::Build() {
  Transform* root = transform();

  // The banner first: a full-screen advert covers it, and the system's toast shows over both.
  banner_ = ui::CreateImage(root, "Banner", Color{0.12f, 0.13f, 0.16f, 1}, {320, kBannerHeight});
  Place(banner_, {0.5f, 0}, {0, kBannerHeight / 2});
  Label(banner_->transform(), "Label", "Advert", 22, {300, kBannerHeight}, kAccent);

  Image* panel = ui::CreateImage(root, "Advert", kPanel);
  advert_ = panel->gameObject();
  Stretch(advert_);
  Transform* a = advert_->transform();
  title_ = Label(a, "Title", "Advert", 96, {800, 140}, Color::white());
  Place(title_, {0.5f, 0.5f}, {0, 60});
  countdown_ = Label(a, "Countdown", "", 40, {600, 60}, kAccent);
  Place(countdown_, {0.5f, 0.5f}, {0, -40});
  reward_ = Label(a, "Reward", "", 34, {900, 60}, kReward);
  Place(reward_, {0.5f, 0.5f}, {0, -110});
  // A large target in the corner, as a phone advert has it (at least 8 % of the height).
  close_ = ui::CreateButton(a, "Close", "Close", {180, 72});
  // Measured from the top right corner to the button's centre: with a 180 x 72 button this leaves
  // 110 - 90 = 20 units at the right and 56 - 36 = 20 at the top.
  Place(close_, {1, 1}, {-110, -56});
  close_->targetGraphic->color = kAccent;
  if (Text* label = close_->gameObject()->GetComponentInChildren<Text>(true)) {
    label->color = Color::white();
    label->fontStyle = FontStyle::Bold;
    label->fontSize = 32;
  }
  // Captures nothing, so the listener does not depend on this view's lifetime.
  close_->onClick.AddListener([] { AdOverlay::PressClose(); });

  Image* toastPanel = ui::CreateImage(root, "Toast", kToastPanel, {640, 64});
  toast_ = toastPanel->gameObject();
  Place(toastPanel, {0.5f, 0}, {0, 150});
  toastLabel_ = Label(toast_->transform(), "Text", "", 28, {620, 56}, Color::white());

  // Sets the visibility at once, so that panels with nothing to show do not wait for the first
  // Update to be hidden.
  Refresh();
}

void AdOverlayView::Update() { Refresh(); }

void AdOverlayView::Refresh() {
  const FullScreenAdView& ad = AdOverlay::fullScreen();
  advert_->SetActive(ad.visible);
  if (ad.visible) {
    double left = AdOverlay::SecondsLeft();
    bool rewarded = ad.kind == FullScreenKind::Rewarded;
    // Rounded up, so 4.2 seconds left reads 5 and the text never says 0 while the button is still
    // locked.
    countdown_->text = left > 0 ? "Closes in " + std::to_string(static_cast<int>(std::ceil(left)))
                                : "You may close the advert";
    // Blank for other kinds, which also clears the text a rewarded advert left in this shared
    // label.
    reward_->text = !rewarded  ? ""
                    : left > 0 ? "Watch to the end for your reward"
                               : "Reward earned";
    close_->interactable = AdOverlay::CanClose();
    close_->gameObject()->SetActive(AdOverlay::CanClose());
  }

  const BannerView& b = AdOverlay::banner();
  banner_->gameObject()->SetActive(b.visible);
  if (b.visible) {
    Canvas* canvas = GetComponent<Canvas>();
    // The banner width is in screen pixels but the strip is sized in canvas units: 640 pixels at a
    // scale factor of 2 become 320 units. A missing canvas or a zero factor counts as 1, which
    // avoids dividing by zero.
    float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
    float width = b.widthPixels > 0 ? b.widthPixels / scale : 320;
    auto* rt = banner_->GetComponent<RectTransform>();
    rt->SetSizeDelta({width, kBannerHeight});
    // Half the height inwards from the edge, 25 of 50 units, keeps the whole strip on screen at
    // the bottom or the top.
    Place(banner_, {0.5f, b.bottom ? 0.0f : 1.0f},
          {0, b.bottom ? kBannerHeight / 2 : -kBannerHeight / 2});
  }

  std::string toast = Sdk::simulatedToast().Current();
  toast_->SetActive(!toast.empty());
  if (!toast.empty()) toastLabel_->text = toast;
}

// The null checks in these readers cover a view that has not been built yet.
bool AdOverlayView::advertShown() const { return advert_ && advert_->activeSelf(); }
bool AdOverlayView::bannerShown() const { return banner_ && banner_->gameObject()->activeSelf(); }
bool AdOverlayView::toastShown() const { return toast_ && toast_->activeSelf(); }
std::string AdOverlayView::countdownText() const { return countdown_ ? countdown_->text : ""; }
std::string AdOverlayView::rewardText() const { return reward_ ? reward_->text : ""; }
std::string AdOverlayView::toastText() const { return toastLabel_ ? toastLabel_->text : ""; }

}  // namespace engine::sdk
