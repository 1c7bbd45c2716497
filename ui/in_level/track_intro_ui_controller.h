#pragma once
// The overlay shown while a level's intro flies through it; its only control is the skip button,
// whose action the intro sets to its own skip.
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace engine {
class Image;
}

namespace tervane {

class TrackIntroUIController : public engine::Component {
  ENGINE_COMPONENT(TrackIntroUIController)
 public:
  engine::Ref<engine::Image> imageFade;
  bool fadeInCompleted = false;
  bool fadeOutCompleted = false;
  engine::Callback<void()> OnSkip;

  // The skip button.
  void Skip() { OnSkip.Invoke(); }

  void Fields(engine::FieldVisitor& v) override {
    v("imageFade", imageFade);
    v("fadeInCompleted", fadeInCompleted);
    v("fadeOutCompleted", fadeOutCompleted);
  }
};

}  // namespace tervane
