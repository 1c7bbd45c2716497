#pragma once
// Full-screen effects of a camera. While at least one enabled ImageEffect sits on a camera's
// object, the camera renders into a temporary target and the effects run in component order,
// each reading the previous result (source) and writing the next (destination); the last one
// writes the camera's own target. An effect must write destination (Graphics::Blit usually);
// disabled effects are skipped.
#include "platform/core/component.h"
#include "platform/render/render_texture.h"

namespace engine {

class ImageEffect : public Component {
 public:
  // destination null means the frame.
  virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
};

}  // namespace engine
