/*
 * A click flips the status through OnChangeStatus, and SetStatus then brings the two objects, the
 * icon and the stored preference into line with it.
 */
#include "ui/common/simple_switch.h"

#include "platform/store/prefs.h"

namespace tervane {

void SimpleSwitch::SetParts(engine::GameObject* onSwitch, engine::GameObject* offSwitch,
                            engine::Button* onClickChangeButton) {
  onSwitch_ = onSwitch;
  offSwitch_ = offSwitch;
  onClickChangeButton_ = onClickChangeButton;
}

void SimpleSwitch::Awake() {
  // The button must be in place by now: with none, no listener is added, and a later SetParts does
  // not add one.
  if (!onClickChangeButton_) return;
  engine::Ref<SimpleSwitch> self(this);
  onClickChangeButton_->onClick.AddListener([self] {
    if (self) self->OnChangeStatus();
  });
}

// The preference is written even if the status is unchanged, so a caller that only wants to
// display a state stores it too.
void SimpleSwitch::SetStatus(bool isEnable) {
  currentStatus_ = isEnable;
  if (onSwitch_) onSwitch_->SetActive(isEnable);
  if (offSwitch_) offSwitch_->SetActive(!isEnable);
  if (icon) icon->sprite = isEnable ? onIcon : offIcon;
  StoreHapticStatus(isEnable);
}

void SimpleSwitch::OnChangeStatus() { SetStatus(!currentStatus_); }

void SimpleSwitch::StoreHapticStatus(bool isEnable) {
  engine::Prefs::SetInt(kHapticPreferenceKey, isEnable ? 1 : 0);
}

void SimpleSwitch::Fields(engine::FieldVisitor& v) {
  v("onSwitch", onSwitch_);
  v("offSwitch", offSwitch_);
  v("onClickChangeButton", onClickChangeButton_);
  v("currentStatus", currentStatus_);
  v("onIcon", onIcon);
  v("offIcon", offIcon);
  v("icon", icon);
}

}  // namespace tervane
