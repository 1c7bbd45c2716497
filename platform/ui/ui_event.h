#pragma once
// A widget's event (a button's onClick, a slider's onValueChanged): listeners added by code run
// in the order added; a copy of the widget starts with none, since its owner wires it again.
#include <functional>

#include "platform/core/event.h"

namespace engine {

template <class... Args>
class UIEvent : public Event<Args...> {
 public:
  // Returns a token for RemoveListener.
  int AddListener(std::function<void(Args...)> listener) { return this->Add(std::move(listener)); }
  void RemoveListener(int token) { this->Remove(token); }
  void RemoveAllListeners() { this->Clear(); }
  int listenerCount() const { return static_cast<int>(this->Count()); }
};

}  // namespace engine
