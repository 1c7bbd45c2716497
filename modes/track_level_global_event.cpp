/*
 * Holds process-wide level flags and events, and raises the events through Notify methods that may
 * first check a flag. A notification that fails its check is dropped, not kept for later.
 */
#include "modes/track_level_global_event.h"

namespace tervane {

bool TrackLevelGlobalEvent::win = false;
bool TrackLevelGlobalEvent::fail = false;
engine::Event<> TrackLevelGlobalEvent::OnReset;
engine::Event<> TrackLevelGlobalEvent::OnWin;
engine::Event<> TrackLevelGlobalEvent::OnLose;
engine::Event<> TrackLevelGlobalEvent::OnHitObstacles;
bool TrackLevelGlobalEvent::canInAir = false;
engine::Event<> TrackLevelGlobalEvent::OnAirBone;
bool TrackLevelGlobalEvent::canHighSpeed = false;
bool TrackLevelGlobalEvent::isFreeMode = false;
bool TrackLevelGlobalEvent::isUnlockNewLevel = false;
engine::Event<> TrackLevelGlobalEvent::OnHighSpeed;
bool TrackLevelGlobalEvent::isReplayPressed = false;

// Raising the event does not itself set win or fail here.
void TrackLevelGlobalEvent::NotifyEventWin() {
  if (AttemptEnded()) return;
  OnWin.Invoke();
}

void TrackLevelGlobalEvent::NotifyEventLose() {
  if (AttemptEnded()) return;
  OnLose.Invoke();
}

// Unlike win and lose, a reset is raised even when the attempt has ended.
void TrackLevelGlobalEvent::NotifyEventReset() { OnReset.Invoke(); }

void TrackLevelGlobalEvent::NotifyHitObstacles() { OnHitObstacles.Invoke(); }

// canInAir starts false, so airborne reports have no effect until it is set.
void TrackLevelGlobalEvent::NotifyAirborne() {
  if (canInAir) OnAirBone.Invoke();
}

void TrackLevelGlobalEvent::NotifyHighSpeed() {
  if (canHighSpeed) OnHighSpeed.Invoke();
}

}  // namespace tervane
