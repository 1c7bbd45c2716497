#pragma once
// The ear of the scene. Its statics act on every source: a master gain and a global pause. The
// listener enabled last is the one an output backend hears from; with none, it hears from the
// world origin facing +Z.
#include "platform/core/component.h"

namespace engine {

class AudioListener : public Component {
  ENGINE_COMPONENT(AudioListener)
 public:
  // Gain on everything heard, 0 to 1.
  static inline float volume = 1.0f;
  // While set, sources hold their position (and delays) unless they ignore the listener's pause.
  static inline bool pause = false;

  // The listener heard from; none when no listener is enabled.
  static AudioListener* active() { return active_.get(); }

  void OnEnable() override { active_ = this; }
  void OnDisable() override {
    if (active_.get() == this) active_ = nullptr;
  }

 private:
  static inline Ref<AudioListener> active_;
};

}  // namespace engine
