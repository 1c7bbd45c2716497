#pragma once
// The level event hub: level objects notify, whichever mode manager runs the level subscribes.
// A level attempt ends once: win and lose are dropped while win, fail or isReplayPressed is set.
// The hub never sets win or fail itself; the managers' handlers do, and their resets clear them.
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace tervane {

class TrackLevelGlobalEvent : public engine::Component {
  ENGINE_COMPONENT(TrackLevelGlobalEvent)
 public:
  static bool win;
  static bool fail;
  static engine::Event<> OnReset;
  static engine::Event<> OnWin;
  static engine::Event<> OnLose;
  static engine::Event<> OnHitObstacles;
  static bool canInAir;
  static engine::Event<> OnAirBone;
  static bool canHighSpeed;
  static bool isFreeMode;
  static bool isUnlockNewLevel;
  static engine::Event<> OnHighSpeed;
  static bool isReplayPressed;

  static void NotifyEventWin();
  static void NotifyEventLose();
  static void NotifyEventReset();
  static void NotifyHitObstacles();
  static void NotifyAirborne();
  static void NotifyHighSpeed();

 private:
  static bool AttemptEnded() { return isReplayPressed || win || fail; }
};

}  // namespace tervane
