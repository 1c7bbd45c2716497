#pragma once
// The in-level screens a level's intro uses: the intro overlay (letterbox bars and the skip
// button) and the fade to black, each on its own canvas above the driving overlay.
namespace tervane {
class TrackIntroUIController;
class TrackTransitionUIController;
}  // namespace tervane

namespace tervane::content {

inline constexpr const char* kSkipLabel = "Skip";

struct IntroScreens {
  TrackIntroUIController* intro = nullptr;
  TrackTransitionUIController* fade = nullptr;
};

// Both start hidden: the intro shows its overlay, the fade shows itself while it plays.
IntroScreens CreateIntroScreens();

}  // namespace tervane::content
