#pragma once
// The vibration on/off switch of the settings and pause panels: one object shown for on, one for
// off, an icon that follows, and the player's choice stored as the haptics setting.
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

namespace tervane {

class SimpleSwitch : public engine::Component {
  ENGINE_COMPONENT(SimpleSwitch)

 public:
  // The preference of the haptics setting: 1 on, 0 off.
  static constexpr const char* kHapticPreferenceKey = "Haptic";

  engine::Ref<engine::Sprite> onIcon;
  engine::Ref<engine::Sprite> offIcon;
  engine::Ref<engine::Image> icon;

  // What the screen's layout fills in before the switch wakes.
  void SetParts(engine::GameObject* onSwitch, engine::GameObject* offSwitch,
                engine::Button* onClickChangeButton);

  void Awake() override;
  void SetStatus(bool isEnable);
  void OnChangeStatus();
  bool currentStatus() const { return currentStatus_; }

  void Fields(engine::FieldVisitor& v) override;

 private:
  // The haptics setting takes the player's choice (written with the next save of the profile).
  static void StoreHapticStatus(bool isEnable);

  engine::Ref<engine::GameObject> onSwitch_;
  engine::Ref<engine::GameObject> offSwitch_;
  engine::Ref<engine::Button> onClickChangeButton_;
  bool currentStatus_ = false;
};

}  // namespace tervane
