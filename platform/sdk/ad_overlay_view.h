#pragma once
// Draws the simulated services' screen state through the UI layer: the full-screen advert
// ("Advert", the countdown, the close button, the reward), the banner strip at the bottom centre
// and the toast. One object, kept across scene loads, on a canvas above every game canvas.
#include "platform/core/component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace engine::sdk {

class AdOverlayView : public Component {
  ENGINE_COMPONENT(AdOverlayView)

 public:
  // Above every canvas the game makes.
  static constexpr int kSortingOrder = 32000;

  // The view of this engine run, created on first call.
  static AdOverlayView* Ensure();

  void Awake() override;
  void Update() override;

  // What is on screen (tests read it).
  bool advertShown() const;
  bool bannerShown() const;
  bool toastShown() const;
  std::string countdownText() const;
  std::string rewardText() const;
  std::string toastText() const;
  Button* closeButton() const { return close_; }
  Image* bannerStrip() const { return banner_; }

 private:
  void Build();
  void Refresh();

  GameObject* advert_ = nullptr;
  Text* title_ = nullptr;
  Text* countdown_ = nullptr;
  Text* reward_ = nullptr;
  Button* close_ = nullptr;
  Image* banner_ = nullptr;
  GameObject* toast_ = nullptr;
  Text* toastLabel_ = nullptr;
};

}  // namespace engine::sdk
