#pragma once
// What the simulated adverts put on screen: one full-screen advert at a time ("Advert", a
// countdown, a close button, and for rewarded adverts the reward on completion) and the banner
// strip at the bottom centre. The game is paused behind a full-screen advert, as it is on a
// phone when the advert takes the screen: the pause notification goes out (true on open, false
// on close) and the time scale is 0 until it closes.
//
// The window's UI layer draws this state; headless runs only journal it. Main thread only.
#include <functional>
#include <string>

namespace engine::sdk {

enum class FullScreenKind { Interstitial, Rewarded, AppOpen };

struct FullScreenAdView {
  bool visible = false;
  FullScreenKind kind = FullScreenKind::Interstitial;
  std::string placement;
  std::string rewardLabel;  // rewarded adverts: what the viewer earns at the end
  double openedAt = 0;      // the engine clock's real seconds
  double seconds = 0;       // the countdown
};

struct BannerView {
  bool visible = false;
  float widthPixels = 0;
  bool bottom = true;
};

class AdOverlay {
 public:
  // Opens the advert and pauses the game. `onClose` runs when the viewer presses close.
  static void Open(FullScreenKind kind, const std::string& placement, double seconds,
                   const std::string& rewardLabel, std::function<void()> onClose);
  // Takes the advert away and resumes the game. Nothing when none is open.
  static void Close();
  static const FullScreenAdView& fullScreen();
  static double SecondsLeft();
  // The countdown has run out, so the close button is live.
  static bool CanClose();
  // The close button; false while the countdown runs or when nothing is open.
  static bool PressClose();
  // Whether a person can press close (a window draws the overlay); headless runs have a viewer
  // who closes the advert as soon as it may be closed.
  static bool interactive();
  static void SetInteractive(bool interactive);

  static void SetBanner(const BannerView& banner);
  static const BannerView& banner();

  // Forgets everything without resuming (engine shutdown).
  static void Reset();
};

std::string_view FullScreenKindName(FullScreenKind kind);

}  // namespace engine::sdk
