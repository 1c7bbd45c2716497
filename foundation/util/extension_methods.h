#pragma once
// Delayed and repeating actions run as routines on a target component.
#include <concepts>
#include <functional>
#include <memory>

#include "foundation/util/disposable_routine.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace tervane::Orvale {

using Action = std::function<void()>;

engine::Routine DelayRoutine(float timeSec, Action action, bool ignoreTimeScale);
// A negative count repeats until the routine is stopped.
engine::Routine DoActionEveryTimeRoutine(float timeSec, int count, Action action,
                                         Action compeleteAction, bool ignoreTimeScale);

// Each operation returns none when nothing was left running.
class ExtensionMethods {
 public:
  static std::shared_ptr<DisposableRoutine> Delay(engine::Component* target, float timeSec,
                                                  Action action, bool ignoreTimeScale = false);

  // The flags are bool only: a captureless lambda would otherwise convert to one and pick the
  // form without a completion action.
  template <class B = bool>
  requires std::same_as<B, bool>
  static std::shared_ptr<DisposableRoutine> DoActionEveryTime(engine::Component* target,
                                                              float timeSec, Action action,
                                                              B doOnStart = false,
                                                              bool ignoreTimeScale = false) {
    return DoActionEveryTime(target, timeSec, -1, std::move(action), Action{}, doOnStart,
                             ignoreTimeScale);
  }
  // compeleteAction never runs: the routine repeats forever.
  static std::shared_ptr<DisposableRoutine> DoActionEveryTime(engine::Component* target,
                                                              float timeSec, Action action,
                                                              Action compeleteAction,
                                                              bool doOnStart = false,
                                                              bool ignoreTimeScale = false) {
    return DoActionEveryTime(target, timeSec, -1, std::move(action), std::move(compeleteAction),
                             doOnStart, ignoreTimeScale);
  }
  template <class B = bool>
  requires std::same_as<B, bool>
  static std::shared_ptr<DisposableRoutine> DoActionEveryTime(engine::Component* target,
                                                              float timeSec, int count,
                                                              Action action, B doOnStart = false,
                                                              bool ignoreTimeScale = false) {
    return DoActionEveryTime(target, timeSec, count, std::move(action), Action{}, doOnStart,
                             ignoreTimeScale);
  }
  static std::shared_ptr<DisposableRoutine> DoActionEveryTime(engine::Component* target,
                                                              float timeSec, int count,
                                                              Action action, Action compeleteAction,
                                                              bool doOnStart = false,
                                                              bool ignoreTimeScale = false);
};

}  // namespace tervane::Orvale
