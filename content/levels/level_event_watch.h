#pragma once
// The autoplay's stand-in for the track mode's handling of a level's events: it numbers the
// checkpoints and reports each crossing, takes the first win of an attempt (as the mode does,
// latching the hub's win flag) and fires the goal's confetti, and reports a car lost in a
// fall-out plane. Rearm starts a new attempt.
#include <string>

#include "platform/core/object.h"

namespace tervane {
class TrackLevel;
}

namespace tervane::content {

class LevelEventWatch {
 public:
  LevelEventWatch() = default;
  // A copy (of a cloned component) watches nothing until told to.
  LevelEventWatch(const LevelEventWatch&) {}
  LevelEventWatch& operator=(const LevelEventWatch&) = delete;
  ~LevelEventWatch();

  void Watch(TrackLevel& level);
  void Rearm();
  int wins() const { return wins_; }

 private:
  void OnWin();

  engine::Ref<TrackLevel> level_;
  int winToken_ = -1;
  int wins_ = 0;
};

}  // namespace tervane::content
