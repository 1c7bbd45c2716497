/*
 * Runs actions after a delay or at intervals as routines on a component. The public calls check
 * their arguments, do at once whatever needs no waiting, and otherwise start one of the two
 * coroutines and wrap its handle. A null result therefore means either refused or already
 * finished.
 */
#include "foundation/util/extension_methods.h"

#include "platform/core/game_object.h"

namespace tervane::Orvale {

namespace {

// The alive test comes first because gameObject() is called through the pointer.
bool IsActive(const engine::Component* target) {
  return engine::IsAlive(target) && target->gameObject()->activeInHierarchy();
}

std::shared_ptr<DisposableRoutine> Started(engine::Component* target,
                                           engine::RoutineHandle handle) {
  if (!handle) return nullptr;
  return std::make_shared<DisposableRoutine>(target, handle);
}

}  // namespace

engine::Routine DelayRoutine(float timeSec, Action action, bool ignoreTimeScale) {
  if (ignoreTimeScale) {
    co_await engine::WaitForSecondsRealtime(timeSec);
  } else {
    co_await engine::WaitForSeconds(timeSec);
  }
  action();
}

// The count is tested before each wait, so count 2 gives wait, action, wait, action, and then the
// completion with no further wait. A negative count is never decremented and so never reaches
// zero.
engine::Routine DoActionEveryTimeRoutine(float timeSec, int count, Action action,
                                         Action compeleteAction, bool ignoreTimeScale) {
  for (;;) {
    if (count == 0) {
      if (compeleteAction) compeleteAction();
      co_return;
    }
    if (ignoreTimeScale) {
      co_await engine::WaitForSecondsRealtime(timeSec);
    } else {
      co_await engine::WaitForSeconds(timeSec);
    }
    if (count > 0) --count;
    action();
  }
}

std::shared_ptr<DisposableRoutine> ExtensionMethods::Delay(engine::Component* target, float timeSec,
                                                           Action action, bool ignoreTimeScale) {
  if (!action) return nullptr;
  if (timeSec < 0 || !IsActive(target)) return nullptr;
  if (timeSec == 0) {
    action();
    return nullptr;
  }
  return Started(target,
                 target->StartRoutine(DelayRoutine(timeSec, std::move(action), ignoreTimeScale)));
}

std::shared_ptr<DisposableRoutine> ExtensionMethods::DoActionEveryTime(
    engine::Component* target, float timeSec, int count, Action action, Action compeleteAction,
    bool doOnStart, bool ignoreTimeScale) {
  if (!action || !IsActive(target)) return nullptr;
  // With no interval the whole count runs before the call returns, and doOnStart adds no extra
  // run.
  if (timeSec == 0 && count > 0) {
    for (int i = 0; i < count; ++i) action();
    if (compeleteAction) compeleteAction();
    return nullptr;
  }
  if (timeSec > 0) {
    if (doOnStart) {
      action();
      // The start run uses up one of the count: 3 leaves two timed runs, and 1 leaves zero, so the
      // routine goes to the completion without waiting.
      --count;
    }
    // The start run may have deactivated the target.
    if (!IsActive(target)) return nullptr;
    return Started(target, target->StartRoutine(DoActionEveryTimeRoutine(
                               timeSec, count, std::move(action), std::move(compeleteAction),
                               ignoreTimeScale)));
  }
  return nullptr;
}

}  // namespace tervane::Orvale
