/*
 * Keeps the one full-screen advert and the banner in a single static state, and freezes the game
 * while an advert is up. Open stores the view and saves the time scale before setting it to 0;
 * Close puts the saved scale back. PressClose runs the stored handler once the countdown is over
 * but hides nothing itself, so the advert stays up until Close is called.
 */
#include "platform/sdk/ad_overlay.h"

#include <algorithm>

#include "platform/app/application.h"
#include "platform/core/time.h"
#include "platform/sdk/journal.h"

namespace engine::sdk {
namespace {

constexpr const char* kService = "overlay";

struct State {
  FullScreenAdView view;
  BannerView banner;
  std::function<void()> onClose;
  float savedTimeScale = 1;
  bool interactive = false;
};
State& S() {
  static State s;
  return s;
}

}  // namespace

std::string_view FullScreenKindName(FullScreenKind kind) {
  switch (kind) {
    case FullScreenKind::Interstitial:
      return "interstitial";
    case FullScreenKind::Rewarded:
      return "rewarded";
    case FullScreenKind::AppOpen:
      return "app_open";
  }
  return "interstitial";
}

void AdOverlay::Open(FullScreenKind kind, const std::string& placement, double seconds,
                     const std::string& rewardLabel, std::function<void()> onClose) {
  State& s = S();
  // Close restores the time scale first; otherwise the 0 set for the earlier advert would be saved
  // below and later restored as the game's own. The earlier handler is dropped without running.
  if (s.view.visible) Close();
  s.view = {true, kind, placement, rewardLabel, Time::clock().RealSeconds(), seconds};
  s.onClose = std::move(onClose);
  s.savedTimeScale = Time::timeScale();
  Journal::Write(kService, "Open",
                 {{"kind", FullScreenKindName(kind)},
                  {"placement", placement},
                  {"seconds", seconds},
                  {"reward", rewardLabel}});
  Time::SetTimeScale(0);
  Application::SetPaused(true);
}

void AdOverlay::Close() {
  State& s = S();
  if (!s.view.visible) return;
  Journal::Write(kService, "Close", {{"kind", FullScreenKindName(s.view.kind)}});
  s.view.visible = false;
  s.onClose = nullptr;
  Time::SetTimeScale(s.savedTimeScale);
  Application::SetPaused(false);
}

const FullScreenAdView& AdOverlay::fullScreen() { return S().view; }

double AdOverlay::SecondsLeft() {
  const auto& v = S().view;
  if (!v.visible) return 0;
  // Real seconds keep counting while the time scale is 0. Opened at 100 for 5 seconds, the result
  // is 2 at 103 and 0, not -2, at 107.
  return std::max(0.0, v.openedAt + v.seconds - Time::clock().RealSeconds());
}

bool AdOverlay::CanClose() { return S().view.visible && SecondsLeft() <= 0; }

bool AdOverlay::PressClose() {
  if (!CanClose()) return false;
  Journal::Write(kService, "PressClose", {{"kind", FullScreenKindName(S().view.kind)}});
  // Copied because the handler may call Close, which empties the stored function while it is still
  // running.
  auto onClose = S().onClose;
  if (onClose) onClose();
  return true;
}

bool AdOverlay::interactive() { return S().interactive; }
void AdOverlay::SetInteractive(bool interactive) { S().interactive = interactive; }

void AdOverlay::SetBanner(const BannerView& banner) {
  State& s = S();
  // Repeated calls with the same visibility and width update the state without another journal
  // entry.
  if (banner.visible != s.banner.visible || banner.widthPixels != s.banner.widthPixels)
    Journal::Write(kService, banner.visible ? "BannerShown" : "BannerHidden",
                   {{"width", banner.widthPixels}, {"bottom", banner.bottom}});
  s.banner = banner;
}

const BannerView& AdOverlay::banner() { return S().banner; }

void AdOverlay::Reset() {
  State& s = S();
  s.view = {};
  s.banner = {};
  s.onClose = nullptr;
}

}  // namespace engine::sdk
