#pragma once
// The ear of the scene. Its statics act on every source: a master gain and a global pause.
#include "platform/core/component.h"

namespace engine {

class AudioListener : public Component {
  ENGINE_COMPONENT(AudioListener)
 public:
  // Gain on everything heard, 0 to 1.
  static inline float volume = 1.0f;
  // While set, sources hold their position (and delays) unless they ignore the listener's pause.
  static inline bool pause = false;
};

}  // namespace engine
