/*
 * Flips on/off switches and keeps the others in a group off when one goes on. Toggles register
 * with their group when enabled and unregister when disabled, so the group's list holds raw
 * pointers to enabled toggles. Clicks and both setters go through Toggle::Set, and the group
 * switches its other members off through those same setters.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace engine {

void Toggle::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("isOn", isOn_);
  v("graphic", graphic);
  v("group", group_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (group_) group_->Register(this);
  // A toggle that is enabled while on wins over the one already on, and no listener hears of it.
  if (group_ && isOn_) group_->NotifyToggleOn(this, false);
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (group_) group_->Unregister(this);
  Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (group_) group_->Unregister(this);
  group_ = g;
  if (g && isActiveAndEnabled()) {
    g->Register(this);
    if (isOn_) g->NotifyToggleOn(this, true);
  }
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  // Also ends the calls between toggle and group, and keeps listeners from hearing of a value that
  // didn't change.
  if (isOn_ == on) return;
  ToggleGroup* g = group_.get();
  // The last one on in a group without switch-off stays on.
  if (!on && g && !g->allowSwitchOff && isActiveAndEnabled()) {
    bool otherOn = false;
    for (Toggle* t : g->toggles())
      if (t != this && t->isOn()) otherOn = true;
    if (!otherOn) return;
  }
  // Must come before the group is told. When B goes on while A is on, the group calls A's
  // Set(false), which looks for another toggle that is on; if B weren't on yet, A would refuse.
  isOn_ = on;
  if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void ToggleGroup::Register(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { std::erase(toggles_, t); }

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  // Walks a copy, since listeners run by the setters may register or unregister toggles.
  for (Toggle* t : std::vector<Toggle*>(toggles_))
    if (t != on && t->isOn()) {
      if (notify)
        t->SetIsOn(false);
      else
        t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles_)
    if (t->isOn()) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool allow = allowSwitchOff;
  // Lifted for the loop, or the last toggle still on would refuse to go off.
  allowSwitchOff = true;
  for (Toggle* t : std::vector<Toggle*>(toggles_)) {
    if (notify)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = allow;
}

}  // namespace engine
