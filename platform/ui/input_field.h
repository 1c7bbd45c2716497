#pragma once
// A one-line text field: a click focuses it, then typed text is appended and Backspace removes
// the last character; Return (or a click elsewhere) ends the edit. The text shows in
// textComponent, the placeholder while it is empty.
#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace engine {

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  ENGINE_COMPONENT(InputField)

 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  // Most characters kept; 0 for no limit.
  int characterLimit = 0;
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& text);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void Update() override;
  void OnEnable() override;
  void Fields(FieldVisitor& v) override;

 private:
  void Show();
  std::string Limited(const std::string& s) const;

  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
