#pragma once
// The debug console's registry of options: int properties and parameterless operations that a
// developer sees grouped by category. Objects register their options under a container name;
// the console lists them in registration order and records every use in the journal.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"

namespace engine::sdk {

struct ConsoleOption {
  std::string name;
  std::string category;          // empty: listed without a category
  std::function<void()> action;  // an operation; empty for a property
  std::function<int()> get;      // an int property; empty for an operation
  std::function<void(int)> set;

  bool IsProperty() const { return static_cast<bool>(get); }
};

class DebugConsole {
 public:
  // Replaces the options of a container registered before under the same name.
  static void AddOptions(const std::string& container, std::vector<ConsoleOption> options);
  static void RemoveOptions(const std::string& container);
  static std::vector<ConsoleOption> Options();
  static const ConsoleOption* Find(const std::string& name);
  // False (and a log line) for an unknown name or an option of the other kind.
  static bool Invoke(const std::string& name);
  static bool SetValue(const std::string& name, int value);
  static std::optional<int> GetValue(const std::string& name);
  // The options object says a property changed; the console shows the new value.
  static void NotifyPropertyChanged(const std::string& name);
  static void Clear();

  // Whether a player's build may open the console.
  static bool enabledInPlayerBuilds();
  static void SetEnabledInPlayerBuilds(bool enabled);

  static inline Event<const std::string&> OnPropertyChanged;
};

}  // namespace engine::sdk
