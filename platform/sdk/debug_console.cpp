/*
 * Stores debug options in named containers, in registration order, and looks them up by option
 * name across all containers. Invoke, SetValue and GetValue go through Find and then call the
 * function the option carries; a missing function is treated like an unknown name. Registrations,
 * invocations, value changes and change notices are written to the journal.
 */
#include "platform/sdk/debug_console.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/sdk/journal.h"

namespace engine::sdk {
namespace {

constexpr const char* kService = "console";

struct Container {
  std::string name;
  std::vector<ConsoleOption> options;
};
struct State {
  std::vector<Container> containers;
  bool enabledInPlayerBuilds = false;
};
State& S() {
  static State s;
  return s;
}

}  // namespace

void DebugConsole::AddOptions(const std::string& container, std::vector<ConsoleOption> options) {
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  // The names are gathered first because the options are moved into the registry below.
  for (auto& o : options) names.push_back(o.name);
  Journal::Write(kService, "AddOptions", {{"container", container}, {"options", names}});
  // The old entry is erased and the new one appended, so a container registered again moves to the
  // end of the list.
  RemoveOptions(container);
  S().containers.push_back({container, std::move(options)});
}

void DebugConsole::RemoveOptions(const std::string& container) {
  std::erase_if(S().containers, [&](const Container& c) { return c.name == container; });
}

std::vector<ConsoleOption> DebugConsole::Options() {
  std::vector<ConsoleOption> out;
  for (auto& c : S().containers) out.insert(out.end(), c.options.begin(), c.options.end());
  return out;
}

// When two containers use the same option name, the one registered earlier wins. The pointer goes
// into the registry's own storage, so don't keep it across AddOptions, RemoveOptions or Clear.
const ConsoleOption* DebugConsole::Find(const std::string& name) {
  for (auto& c : S().containers)
    for (auto& o : c.options)
      if (o.name == name) return &o;
  return nullptr;
}

bool DebugConsole::Invoke(const std::string& name) {
  const ConsoleOption* o = Find(name);
  if (!o || !o->action) {
    Log::Warning("Debug console: no operation named " + name);
    return false;
  }
  Journal::Write(kService, "Invoke", {{"option", name}});
  auto action = o->action;  // the action may re-register options
  action();
  return true;
}

bool DebugConsole::SetValue(const std::string& name, int value) {
  const ConsoleOption* o = Find(name);
  if (!o || !o->set) {
    Log::Warning("Debug console: no property named " + name);
    return false;
  }
  Journal::Write(kService, "SetValue", {{"option", name}, {"value", value}});
  // Copied like the action in Invoke: the setter may re-register options and destroy the one found
  // here.
  auto set = o->set;
  set(value);
  return true;
}

std::optional<int> DebugConsole::GetValue(const std::string& name) {
  const ConsoleOption* o = Find(name);
  if (!o || !o->get) return std::nullopt;
  return o->get();
}

// The name is not checked against the registry, and listeners get only the name, not the value.
void DebugConsole::NotifyPropertyChanged(const std::string& name) {
  Journal::Write(kService, "PropertyChanged", {{"option", name}});
  OnPropertyChanged.Invoke(name);
}

void DebugConsole::Clear() { S().containers.clear(); }

bool DebugConsole::enabledInPlayerBuilds() { return S().enabledInPlayerBuilds; }
void DebugConsole::SetEnabledInPlayerBuilds(bool enabled) { S().enabledInPlayerBuilds = enabled; }

}  // namespace engine::sdk
