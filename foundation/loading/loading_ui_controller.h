#pragma once
// The one full-screen overlay that covers every change of scene and every change of level inside
// a mode scene, and shows the start-up screen when the game opens. It lives in the home scene and
// survives scene loads, so a switch started in one scene finishes in the next. Around a switch it
// hides the banner, fades in, switches, shows an interstitial at the caller's placement, fades out
// and shows the banner again. A level loader holds the overlay up with IsTransitionCompleted.
//
// All of its timing runs on unscaled time: a switch started while the game is paused (time scale
// 0) still finishes. Every action handed in belongs to a caller, held weakly: when the caller is
// gone by the time the action is due (its scene was replaced), the action is dropped.
#include <functional>
#include <memory>
#include <string>

#include "foundation/services/singleton_service.h"
#include "platform/core/routine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace tervane {

class LoadingUIController : public SingletonService<LoadingUIController> {
  ENGINE_COMPONENT(LoadingUIController)
 public:
  using Action = std::function<void()>;

  // Written as 1 on the very first launch; only its presence is tested.
  static constexpr const char* kFirstOpenKey = "First_Open";
  static constexpr const char* kAppOpenPlacement = "APPOPENAD_OPEN_GAME";
  // The logo starts filling this long after the start-up screen's hold.
  static constexpr float kLogoFillDelay = 0.5f;
  // Later launches hold the start-up screen this much longer before the app-open advert.
  static constexpr float kAppOpenWait = 4;

  // The level being switched to is ready; a level transition waits for it before fading out.
  static inline bool IsTransitionCompleted = true;

  // Asks for the app-open advert at the placement and runs done once, when it has closed or at
  // once when none can show. No app-open advert is ever loaded in the game, so none shows and
  // the start-up goes on at once.
  using AppOpenAdvert = std::function<void(Action done, const std::string& placement)>;
  static inline AppOpenAdvert showAppOpenAd = [](Action done, const std::string&) {
    if (done) done();
  };

  // Its object is active while the overlay is up; its alpha is faded. It sits on a child of the
  // controller's object, so hiding it leaves the controller's routines running.
  engine::Ref<engine::CanvasGroup> canvasGroup;
  // The logo of the start-up screen, filled from 0 to 1.
  engine::Ref<engine::Image> logoImage;
  bool fadeInCompleted = false;
  bool fadeOutCompleted = false;
  float fadeInDuration = 0.3f;
  float fadeOutDuration = 0.3f;
  float fullDarkDuration = 1.5f;

  // The start-up screen: holds `delay` seconds, fills the logo and fades out when the start-up
  // is done; on the first launch it may load the first track level (sceneIndex) directly.
  // OnComplete runs after the fade-out, unless `caller` was given and is gone by then.
  void PlayStartLoadingWithSceneTransition(float delay, int sceneIndex, Action OnComplete,
                                           const engine::Object* caller = nullptr);
  // Fade in, load the scene, hold, the interstitial at `position` (from session 2 on, and always
  // on the way to the home scene), fade out.
  void PlayLoadingSceneTransition(int loadSceneIndex, const std::string& position);
  // Turn opaque, hold, the interstitial at `position`, run OnTransition (dropped when `caller`
  // was given and is gone), wait for IsTransitionCompleted, fade out.
  void PlayLoadingLevelTransition(Action OnTransition, const std::string& position,
                                  bool isFreeMode = false, const engine::Object* caller = nullptr);
  void SetDurations(float fadeIn, float fadeOut, float dark);
  // The start-up screen without a scene switch.
  void PlayStartLoading(float delay, Action OnComplete = {},
                        const engine::Object* caller = nullptr);

  void Fields(engine::FieldVisitor& v) override;

 private:
  // An action and the object it reaches into. No caller: the action depends on no scene.
  struct CallerAction {
    engine::RefBase caller;
    Action action;
    void Run() const;
  };

  engine::Routine StartUpRoutine(float delay, int sceneIndex, CallerAction onComplete);
  engine::Routine SceneRoutine(int loadSceneIndex, std::string position);
  engine::Routine LevelRoutine(CallerAction onTransition, std::string position, bool isFreeMode);
  engine::Routine StartLoadingRoutine(float delay, CallerAction onComplete);

  // Banner hidden, both flags cleared, the overlay up at this alpha.
  void ShowOverlay(float alpha);
  // Fills the logo over the hold less the fill's own delay.
  void StartLogoFill(float hold);
  // Fades the overlay's alpha; `ended` runs when the fade ends.
  void FadeTo(float alpha, float duration, Action ended);
  // The common ending: fade to clear, hide the overlay, show the banner, then `after`.
  void FadeOut(CallerAction after = {});
  // The app-open advert of later launches; the overlay fades out once it is done.
  void AskAppOpenAd(CallerAction then);
  // Shows the interstitial at `position` and returns a flag its close action sets.
  static std::shared_ptr<bool> AskInterstitial(const std::string& position);
};

}  // namespace tervane
