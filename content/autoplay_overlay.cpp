/*
 * Builds its widgets once in Start, then in LateUpdate finds the car, lets held keys overwrite its
 * inputs and refreshes the readouts. Pausing works through global state, the time scale and the
 * tween default, so TogglePause and OnDestroy both have to put it back. The Pause button and the
 * pause screen's Resume both end up in TogglePause.
 */
#include "content/autoplay_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/ui_palette.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_factory.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane::content {
namespace {

// Metres per second the side keys move a car across its path when the car sets no speed.
constexpr float kFallbackLateralSpeed = 3;
// The pause screen draws under the overlay, so the Pause button stays in reach over it.
constexpr int kPauseScreenSortingOrder = 5;

// These only decide whether the player is driving; the amounts come from the input axes in
// DriveFromKeys.
const engine::KeyCode kDriveKeys[] = {engine::KeyCode::UpArrow,   engine::KeyCode::DownArrow,
                                      engine::KeyCode::LeftArrow, engine::KeyCode::RightArrow,
                                      engine::KeyCode::W,         engine::KeyCode::A,
                                      engine::KeyCode::S,         engine::KeyCode::D};

// Using one point as both anchor and pivot makes pos the offset from that corner of the parent:
// {1, 1} with {-24, -24} sits 24 units in from the top right.
engine::RectTransform* Corner(engine::Component* c, engine::Vector2 anchor, engine::Vector2 pos) {
  engine::RectTransform* rt = engine::EnsureRectTransform(c->gameObject());
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(anchor);
  rt->SetAnchoredPosition(pos);
  return rt;
}

}  // namespace

void AutoplayOverlay::Start() { Build(); }

void AutoplayOverlay::OnDestroy() {
  // Destroyed while paused, the overlay would otherwise leave the whole game at time scale 0 with
  // nothing left to resume it.
  if (paused_) {
    engine::Time::SetTimeScale(timeScaleBeforePause_);
    engine::Tweens::SetDefaultIgnoreTimeScale(false);
  }
  if (canvas_) engine::Destroy(canvas_.get());
  if (pauseScreen_) engine::Destroy(pauseScreen_->gameObject());
}

void AutoplayOverlay::Build() {
  engine::Canvas* canvas = engine::ui::CreateCanvas("AutoplayOverlay", {1280, 720}, 0.5f, 10);
  canvas_ = canvas->gameObject();
  // SetShown may run before the canvas exists; it then only stores the flag, which takes effect
  // here.
  canvas_->SetActive(shown_);
  engine::Transform* root = canvas->transform();

  engine::Image* panel = engine::ui::CreatePanel(root, "SpeedPanel", kUiPanel, {250, 104});
  Corner(panel, {0, 1}, {24, -24});
  panel->raycastTarget = false;
  engine::Text* speed =
      engine::ui::CreateText(panel->transform(), "Speed", "0 km/h", 40, {230, 54});
  Corner(speed, {0, 1}, {14, -8});
  speed->fontStyle = engine::FontStyle::Bold;
  speed->color = kUiLabel;
  speed->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  engine::Text* gear = engine::ui::CreateText(panel->transform(), "Gear", "Gear 1", 24, {230, 34});
  Corner(gear, {0, 1}, {16, -62});
  gear->color = kUiAccent;
  speedText_ = speed;
  gearText_ = gear;

  engine::Button* pause = engine::ui::CreateButton(root, "Pause", kPauseLabel, {170, 80});
  Corner(pause, {1, 1}, {-24, -24});
  pause->targetGraphic->color = kUiAccent;
  engine::Text* label = pause->GetComponentInChildren<engine::Text>();
  label->fontStyle = engine::FontStyle::Bold;
  label->fontSize = 30;
  label->color = kUiLabel;
  pauseLabel_ = label;
  pauseButton_ = pause;
  // The callbacks belong to other objects, so they hold a Ref and test it before each use.
  engine::Ref<AutoplayOverlay> self(this);
  pause->onClick.AddListener([self] {
    if (self) self->TogglePause();
  });

  WidgetShowcaseUIController* screen = WidgetShowcaseUIController::Create(kPauseScreenSortingOrder);
  screen->onResume = [self] {
    // Testing paused_ makes this resume only; a call while the game runs would otherwise pause it.
    if (self && self->paused_) self->TogglePause();
  };
  pauseScreen_ = screen;

  engine::Text* hint = engine::ui::CreateText(root, "Hint", "Arrows / WASD: drive", 20, {400, 30});
  Corner(hint, {0, 0}, {24, 18});
  hint->color = engine::Color(1, 1, 1, 0.7f);
}

void AutoplayOverlay::SetShown(bool shown) {
  shown_ = shown;
  if (canvas_) canvas_->SetActive(shown);
}

void AutoplayOverlay::TogglePause() {
  // Flipped before the screen is touched, so an onResume arriving during Hide finds paused_ false
  // and does not toggle again.
  paused_ = !paused_;
  // The screen's animations run while the game stands still, as the pause panel's do.
  if (paused_) {
    // Read before the scale is set to 0, so a run at half speed resumes at half speed, not at 1.
    timeScaleBeforePause_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    engine::Tweens::SetDefaultIgnoreTimeScale(true);
    if (pauseScreen_) pauseScreen_->Show();
  } else {
    if (pauseScreen_ && pauseScreen_->IsActive()) pauseScreen_->Hide();
    engine::Tweens::SetDefaultIgnoreTimeScale(false);
    engine::Time::SetTimeScale(timeScaleBeforePause_);
  }
  if (pauseLabel_) pauseLabel_->text = paused_ ? kResumeLabel : kPauseLabel;
  engine::Log::Info(paused_ ? "autoplay paused" : "autoplay resumed");
}

Dravo_CarController* AutoplayOverlay::FindCar() {
  // The search repeats on each call until a car turns up, then the cached one is used while it
  // lasts.
  if (!car_) car_ = engine::FindObjectOfType<Dravo_CarController>();
  return car_.get();
}

void AutoplayOverlay::DriveFromKeys(Dravo_CarController& car) {
  float v = engine::Input::GetAxisRaw("Vertical");
  float h = engine::Input::GetAxis("Horizontal");
  // One signed axis feeds two pedals: v = -1 gives gas 0 and brake 1. Both are written each time,
  // so nothing from the autoplay remains in either.
  car.gasInput = std::max(v, 0.0f);
  car.brakeInput = std::max(-v, 0.0f);
  if (car.isFollowingPath) {
    float rate = car.lateralOffsetSpeed > 0 ? car.lateralOffsetSpeed : kFallbackLateralSpeed;
    // The offset builds up over frames, hence the frame time: h = 0.5 at the fallback speed of 3
    // for 0.02 s adds 0.03 m. Steering below is set outright instead.
    car.lateralOffset += h * rate * engine::Time::deltaTime();
  } else {
    car.handSteerInput = h;
  }
}

void AutoplayOverlay::LateUpdate() {
  Dravo_CarController* car = FindCar();
  driving_ = false;
  // After the autoplay's Update, so held keys win over it until they are let go.
  if (car && !paused_ && shown_)
    for (engine::KeyCode k : kDriveKeys)
      if (engine::Input::GetKey(k)) driving_ = true;
  // driving_ can be true only when a car was found above, so the dereference needs no further
  // test.
  if (driving_) DriveFromKeys(*car);

  // The cast drops the fraction and the sign, so -59.9 shows as 59.
  int speed = car ? static_cast<int>(std::abs(car->speed)) : 0;
  int gear = car ? car->currentGear + 1 : 0;
  // The text is rebuilt only when the whole number changes. shownSpeed_ starts at -1, which speed
  // cannot equal, so the first pass writes it.
  if (speed != shownSpeed_ && speedText_) {
    shownSpeed_ = speed;
    speedText_->text = std::to_string(speed) + " km/h";
  }
  if (gear != shownGear_ && gearText_) {
    shownGear_ = gear;
    gearText_->text = car ? "Gear " + std::to_string(gear) : "Gear -";
  }
}

}  // namespace tervane::content
