/*
 * Registers a handler for each of the four clip event names, and each handler just invokes its
 * matching delegate.
 */
#include "character/animation_event_receiver.h"

namespace tervane {

// The delegates are read when an event fires, not here, so they can be set or replaced after
// Awake.
void AnimationEventReceiver::Awake() {
  // Only this event's argument is used: an int of 0 in the clip reaches OnOpenDoor as 0.
  RegisterMessage(kOpenDoorEvent,
                  [this](const engine::MessageArg& a) { AnimationEvent_OpenDoor(a.intValue()); });
  RegisterMessage(kCloseDoorEvent,
                  [this](const engine::MessageArg&) { AnimationEvent_CloseDoor(); });
  RegisterMessage(kEnterCarDoneEvent,
                  [this](const engine::MessageArg&) { AnimationEvent_OnEnterCarDone(); });
  RegisterMessage(kExitCarDoneEvent,
                  [this](const engine::MessageArg&) { AnimationEvent_OnExitCarDone(); });
}

void AnimationEventReceiver::AnimationEvent_OpenDoor(int value) { OnOpenDoor.Invoke(value); }
void AnimationEventReceiver::AnimationEvent_CloseDoor() { OnCloseDoor.Invoke(); }
void AnimationEventReceiver::AnimationEvent_OnEnterCarDone() { OnEnterCarDone.Invoke(); }
void AnimationEventReceiver::AnimationEvent_OnExitCarDone() { OnExitCarDone.Invoke(); }

}  // namespace tervane
