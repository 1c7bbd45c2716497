/*
 * Keeps the field's content in text_ and routes edits through SetText, which filters, displays and
 * then notifies. Pointer and selection events switch the focus, and Update reads the keyboard only
 * while focused.
 */
#include "platform/ui/input_field.h"

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rich_text.h"

namespace engine {

void InputField::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("textComponent", textComponent);
  v("placeholder", placeholder);
  v("characterLimit", characterLimit);
  v("text", text_);
}

std::string InputField::Limited(const std::string& s) const {
  // Works on code points, so the limit counts a two-byte letter once and never cuts through its
  // bytes.
  std::u32string chars = DecodeUtf8(s);
  std::u32string kept;
  for (char32_t c : chars)
    if (c >= 0x20 && c != 0x7F) kept.push_back(c);  // one line: no control characters
  if (characterLimit > 0 && static_cast<int>(kept.size()) > characterLimit)
    kept.resize(characterLimit);
  return EncodeUtf8(kept);
}

void InputField::SetText(const std::string& t) {
  std::string limited = Limited(t);
  // Typing at the limit yields the same text again, so no change event fires.
  if (limited == text_) return;
  text_ = limited;
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::Show() {
  if (Text* t = textComponent.get()) {
    t->supportRichText = false;  // typed angle brackets are text
    t->text = text_;
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Show();
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event goes out: a later OnDeselect finds the field unfocused and does not
  // end the edit twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }
void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  if (Input::GetKeyDown(KeyCode::Return)) {
    DeactivateInputField();
    if (EventSystem* es = EventSystem::current();
        es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
    // Text typed in the same frame as Return is dropped.
    return;
  }
  std::string typed = Input::inputString();
  if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
    std::u32string chars = DecodeUtf8(text_);
    // Removes a whole code point, not a byte.
    chars.pop_back();
    SetText(EncodeUtf8(chars) + typed);
  } else if (!typed.empty()) {
    SetText(text_ + typed);
  }
}

}  // namespace engine
