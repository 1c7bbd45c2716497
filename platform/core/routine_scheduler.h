#pragma once
// The routine scheduler: owns running routine frames and the queues of their waits.
#include <cstdint>
#include <vector>

#include "platform/core/routine.h"

namespace engine {

class RoutineScheduler {
 public:
  static RoutineHandle Start(Component* owner, Routine::Handle handle);
  static void Stop(RoutineHandle handle);
  static void StopAll(Component* owner);
  static Component* OwnerOf(uint32_t id);
  static size_t LiveCount();

  // Loop steps.
  static void StepFrame();
  static void StepFixed();
  static void StepEndOfFrame();
  static void Reset();

  static void Resume(uint32_t id);

 private:
  static void Enqueue(uint32_t id);
  static void Finish(uint32_t id);
  static void Reap();
};

}  // namespace engine
