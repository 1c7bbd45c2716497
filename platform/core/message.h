/*
 * Wraps one optional value for a message handler. Converting constructors let callers pass a plain
 * value directly, and the readers fall back to zero or empty text when another kind is held.
 */
#pragma once
// Arguments of SendMessage-style calls (animation events carry an int, a float, a text or an
// object).
#include <functional>
#include <string>
#include <variant>

namespace engine {

class Object;

struct MessageArg {
  // The monostate comes first, so a default-built argument holds no value.
  std::variant<std::monostate, int, float, std::string, Object*> value;
  MessageArg() = default;
  MessageArg(int v) : value(v) {}
  MessageArg(float v) : value(v) {}
  MessageArg(std::string v) : value(std::move(v)) {}
  MessageArg(const char* v) : value(std::string(v)) {}
  MessageArg(Object* v) : value(v) {}
  // Kinds are not converted: an argument holding 2.5f reads as 0 here.
  int intValue() const { return std::holds_alternative<int>(value) ? std::get<int>(value) : 0; }
  float floatValue() const {
    return std::holds_alternative<float>(value) ? std::get<float>(value) : 0.0f;
  }
  std::string stringValue() const {
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                                      : std::string();
  }
};

using MessageHandler = std::function<void(const MessageArg&)>;

}  // namespace engine
