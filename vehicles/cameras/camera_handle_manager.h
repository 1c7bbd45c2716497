#pragma once
// The scene's cameras as the car, the character and the level volumes reach them. The track and
// fly modes fill the three when they are created; a destroyed camera reads as none.
#include "platform/core/object.h"

namespace engine {
class Camera;
}

namespace tervane {

class DravoCamera;
class TPSCamera;

class CameraHandleManager {
 public:
  static engine::Ref<DravoCamera> dravoCamera;
  static engine::Ref<TPSCamera> tpsCamera;
  static engine::Ref<engine::Camera> camera;
};

}  // namespace tervane
