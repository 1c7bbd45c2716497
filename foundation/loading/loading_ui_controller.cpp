/*
 * Covers the screen while scenes or levels change, in coroutines started by the Play methods. Each
 * routine shows the overlay, does its waiting, loading or advert, and leads to FadeOut, which
 * hides the overlay and brings back the banner. Steps meet through fadeInCompleted, the static
 * IsTransitionCompleted and flags shared with advert callbacks. Scene and level changes start from
 * a clear overlay and fade it in; the two start-up routines begin opaque.
 */
#include "foundation/loading/loading_ui_controller.h"

#include <algorithm>
#include <utility>

#include "foundation/profile/user_data.h"
#include "foundation/services/remote_config_control.h"
#include "foundation/services/scene_index.h"
#include "modes/track_game_play.h"
#include "monetization/ads_utility.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"

namespace tervane {
namespace {

// The adverts the overlay asks for, all here.
void SetBanner(bool visible) { AdsUtility::SetBannerVisible(visible); }
// The mediation manager can be switched to show the app-open advert itself; the switch is off,
// so the start-up asks the direct network's manager for it.
bool MediationShowsAppOpen() { return false; }

int ProfileSession() { return UserData::current ? UserData::current->session : 0; }

}  // namespace

// The caller is checked when the action is due, since a fade, a load or an advert may have passed
// since the request.
void LoadingUIController::CallerAction::Run() const {
  if (!action) return;
  // A caller that was given and has been destroyed since: its action would reach dead objects.
  if (caller.IsDangling()) return;
  action();
}

void LoadingUIController::Fields(engine::FieldVisitor& v) {
  SingletonService::Fields(v);
  v("canvasGroup", canvasGroup);
  v("logoImage", logoImage);
  v("fadeInDuration", fadeInDuration);
  v("fadeOutDuration", fadeOutDuration);
  v("fullDarkDuration", fullDarkDuration);
}

void LoadingUIController::SetDurations(float fadeIn, float fadeOut, float dark) {
  fadeInDuration = fadeIn;
  fadeOutDuration = fadeOut;
  fullDarkDuration = dark;
}

void LoadingUIController::PlayStartLoadingWithSceneTransition(float delay, int sceneIndex,
                                                              Action OnComplete,
                                                              const engine::Object* caller) {
  StartRoutine(StartUpRoutine(delay, sceneIndex, {engine::RefBase(caller), std::move(OnComplete)}));
}

void LoadingUIController::PlayLoadingSceneTransition(int loadSceneIndex,
                                                     const std::string& position) {
  StartRoutine(SceneRoutine(loadSceneIndex, position));
}

void LoadingUIController::PlayLoadingLevelTransition(Action OnTransition,
                                                     const std::string& position, bool isFreeMode,
                                                     const engine::Object* caller) {
  StartRoutine(
      LevelRoutine({engine::RefBase(caller), std::move(OnTransition)}, position, isFreeMode));
}

void LoadingUIController::PlayStartLoading(float delay, Action OnComplete,
                                           const engine::Object* caller) {
  StartRoutine(StartLoadingRoutine(delay, {engine::RefBase(caller), std::move(OnComplete)}));
}

void LoadingUIController::ShowOverlay(float alpha) {
  // The banner stays hidden until FadeOut shows it again, so a routine that calls this has to
  // reach FadeOut.
  SetBanner(false);
  fadeInCompleted = false;
  fadeOutCompleted = false;
  if (engine::CanvasGroup* group = canvasGroup.get()) {
    group->gameObject()->SetActive(true);
    group->alpha = alpha;
  }
}

void LoadingUIController::StartLogoFill(float hold) {
  engine::Image* logo = logoImage.get();
  if (!logo) return;
  // Delay and fill together last as long as hold: with a delay of 0.5, a hold of 3 fills for 2.5
  // seconds. A hold shorter than the delay gives a zero duration, not a negative one.
  engine::TweenFillAmount(logo, 1, std::max(0.0f, hold - kLogoFillDelay))
      .SetEase(engine::Ease::Linear)
      .SetDelay(kLogoFillDelay)
      .SetUpdate(true);
}

// Without a canvas group, ended runs before this returns. ShowOverlay must therefore clear the
// flags before the fade is asked for, or SceneRoutine would wait for a completion that had been
// wiped.
void LoadingUIController::FadeTo(float alpha, float duration, Action ended) {
  engine::CanvasGroup* group = canvasGroup.get();
  if (!group) {
    // Nothing to fade: the transition still goes through its steps.
    if (ended) ended();
    return;
  }
  engine::TweenFade(group, alpha, duration)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .OnComplete(std::move(ended));
}

void LoadingUIController::FadeOut(CallerAction after) {
  // The tween may complete after the overlay is destroyed, so it holds a Ref; the banner and the
  // action follow even then.
  engine::Ref<LoadingUIController> self(this);
  FadeTo(0, fadeOutDuration, [self, after] {
    if (LoadingUIController* overlay = self.get()) {
      overlay->fadeOutCompleted = true;
      if (engine::CanvasGroup* group = overlay->canvasGroup.get())
        group->gameObject()->SetActive(false);
    }
    SetBanner(true);
    // Runs last: an action that starts another transition would otherwise have its overlay hidden
    // and its banner shown by the steps above.
    after.Run();
  });
}

// The overlay stays up until the advert call reports back and FadeOut begins. If the overlay is
// gone by then, the action is dropped with it.
void LoadingUIController::AskAppOpenAd(CallerAction then) {
  engine::Ref<LoadingUIController> self(this);
  showAppOpenAd(
      [self, then] {
        if (LoadingUIController* overlay = self.get()) overlay->FadeOut(then);
      },
      kAppOpenPlacement);
}

std::shared_ptr<bool> LoadingUIController::AskInterstitial(const std::string& position) {
  // The flag is shared with the callback, which may come after the waiting routine has ended, or
  // before this returns; callers therefore test it before they wait.
  auto closed = std::make_shared<bool>(false);
  AdsUtility::ShowInterstitial(position, [closed] { *closed = true; });
  return closed;
}

engine::Routine LoadingUIController::StartUpRoutine(float delay, int sceneIndex,
                                                    CallerAction onComplete) {
  ShowOverlay(1);
  if (engine::Image* logo = logoImage.get()) logo->SetFillAmount(0);
  co_await engine::WaitForSecondsRealtime(delay);
  StartLogoFill(delay);
  if (!UserData::current) UserData::Load(true);

  // The key is set on the first opening, so later ones take this branch with the app-open advert
  // and the first one skips it.
  if (engine::Prefs::HasKey(kFirstOpenKey)) {
    if (MediationShowsAppOpen()) {
      FadeOut(onComplete);
      co_return;
    }
    co_await engine::WaitForSecondsRealtime(kAppOpenWait);
    AskAppOpenAd(onComplete);
    co_return;
  }

  engine::Prefs::SetInt(kFirstOpenKey, 1);
  const UserData* profile = UserData::current.get();
  if (RemoteConfigControl::forcePlayFirstSession && profile && profile->session == 1 &&
      profile->levelTrack == 1) {
    TrackGamePlay::trackLevelIndex = 0;
    std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(sceneIndex);
    // A scene that is not in the build was refused with a log line: nothing to wait for.
    if (load) {
      // The raw pointer stays valid because load lives in the coroutine's frame throughout the
      // wait.
      const engine::AsyncOperation* op = load.get();
      co_await engine::WaitUntil([op] { return op->isDone(); });
    }
  }
  FadeOut(onComplete);
}

// The position is taken by value, since the routine runs on after the caller's string may be gone.
engine::Routine LoadingUIController::SceneRoutine(int loadSceneIndex, std::string position) {
  ShowOverlay(0);
  engine::Ref<LoadingUIController> self(this);
  FadeTo(1, fadeInDuration, [self] {
    if (self) self->fadeInCompleted = true;
  });
  if (!fadeInCompleted) {
    co_await engine::WaitUntil([this] { return fadeInCompleted; });
  }

  std::shared_ptr<engine::AsyncOperation> load =
      engine::SceneManager::LoadSceneAsync(loadSceneIndex);
  if (load) {
    const engine::AsyncOperation* op = load.get();
    co_await engine::WaitUntil([op] { return op->isDone(); });
  }
  co_await engine::WaitForSecondsRealtime(fullDarkDuration);

  // The first session sees an interstitial only on the way back home.
  if (ProfileSession() > 1 || loadSceneIndex == SceneIndex::garageSceneIndex) {
    // At session 1, a change to any scene but garageSceneIndex skips this and goes straight on to
    // the fade-out.
    std::shared_ptr<bool> closed = AskInterstitial(position);
    if (!*closed) {
      const bool* flag = closed.get();
      co_await engine::WaitUntil([flag] { return *flag; });
    }
  }
  FadeOut();
}

engine::Routine LoadingUIController::LevelRoutine(CallerAction onTransition, std::string position,
                                                  bool isFreeMode) {
  IsTransitionCompleted = true;
  ShowOverlay(0);
  engine::Ref<LoadingUIController> self(this);
  FadeTo(1, isFreeMode ? 0 : fadeOutDuration, [self] {
    if (self) self->fadeInCompleted = true;
  });
  co_await engine::WaitForSecondsRealtime(fadeInDuration + fullDarkDuration);

  std::shared_ptr<bool> closed = AskInterstitial(position);
  if (!*closed) {
    const bool* flag = closed.get();
    co_await engine::WaitUntil([flag] { return *flag; });
  }
  // Runs after the advert has closed and before the fade-out. The flag was set to true at the
  // start, so the routine waits below only if the action clears it, and then until something sets
  // it again.
  onTransition.Run();

  if (!IsTransitionCompleted) {
    co_await engine::WaitUntil([] { return IsTransitionCompleted; });
  }
  FadeOut();
}

// The logo fill starts together with the wait, so both end at about the same time when delay
// exceeds kLogoFillDelay.
engine::Routine LoadingUIController::StartLoadingRoutine(float delay, CallerAction onComplete) {
  ShowOverlay(1);
  if (engine::Image* logo = logoImage.get()) logo->SetFillAmount(0);
  StartLogoFill(delay);
  co_await engine::WaitForSecondsRealtime(delay);
  FadeOut(onComplete);
}

}  // namespace tervane
