#pragma once
// Sits on the character's animator object and takes the events the car entry and exit clips
// call by name, relaying each to whoever set the matching delegate (the car interaction).
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace tervane {

class AnimationEventReceiver : public engine::Component {
  ENGINE_COMPONENT(AnimationEventReceiver)
 public:
  static constexpr const char* kOpenDoorEvent = "AnimationEvent_OpenDoor";
  static constexpr const char* kCloseDoorEvent = "AnimationEvent_CloseDoor";
  static constexpr const char* kEnterCarDoneEvent = "AnimationEvent_OnEnterCarDone";
  static constexpr const char* kExitCarDoneEvent = "AnimationEvent_OnExitCarDone";

  // 0: the door starts following the hand; anything else: it stays where it is.
  engine::Callback<void(int)> OnOpenDoor;
  engine::Callback<void()> OnCloseDoor;
  engine::Callback<void()> OnEnterCarDone;
  engine::Callback<void()> OnExitCarDone;

  void AnimationEvent_OpenDoor(int value);
  void AnimationEvent_CloseDoor();
  void AnimationEvent_OnEnterCarDone();
  void AnimationEvent_OnExitCarDone();

  void Awake() override;
};

}  // namespace tervane
