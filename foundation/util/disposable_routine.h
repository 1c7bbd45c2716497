#pragma once
// Handle of a routine started by the delay and repeat extensions; disposing it stops the routine.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace tervane {

class DisposableRoutine {
 public:
  DisposableRoutine() = default;
  DisposableRoutine(engine::Component* owner, engine::RoutineHandle handle)
      : target(owner), routine(handle) {}

  engine::Ref<engine::Component> target;
  engine::RoutineHandle routine;

  // Safe to call twice, and after the target is gone.
  void Dispose() {
    if (target && routine) target->StopRoutine(routine);
    routine = {};
  }
};

}  // namespace tervane
