#pragma once
// The loading overlay of the home scene and the start-up that shows it when the game opens.
#include "foundation/loading/loading_ui_controller.h"
#include "platform/core/component.h"

namespace tervane::content {

// The overlay as the home scene carries it: a full-screen canvas group over a dusk gradient, the
// game's logo drawn faintly and filled over it, the default durations. A second copy (a home
// scene loaded again) removes itself and returns none.
LoadingUIController* AddLoadingScreen();

// Stands in for the home scene's start-up until the home screens exist: once per process it shows
// the start-up screen, loads the cached remote settings and, once analytics is ready, fetches
// them. It prints the start-up screen's phases as they go by.
class StartUpScreen : public engine::Component {
  ENGINE_COMPONENT(StartUpScreen)
 public:
  static constexpr float kStartUpHold = 2;

  // Process-wide, as the home scene keeps them.
  static inline bool playSceneLoaded = false;
  static inline bool loadRemoteConfigCachedData = false;
  static inline bool analyticsReadyInvoked = false;

  void Start() override;
  void LateUpdate() override;

 private:
  enum class Phase { Idle, Up, LogoFilling, LogoFull, Fading, Gone };
  Phase Observe() const;

  engine::Ref<LoadingUIController> overlay_;
  Phase phase_ = Phase::Idle;
};

}  // namespace tervane::content
