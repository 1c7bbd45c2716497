#pragma once
// Visibility groups: bounding spheres tested against one camera each frame (during that camera's
// render); a sphere whose visibility changes raises onStateChanged. Spheres are in world space
// and do not follow objects: move them with SetBoundingSpheres.
#include <functional>
#include <vector>

#include "platform/math/types.h"

namespace engine {

class Camera;

struct BoundingSphere {
  Vector3 position{0};
  float radius = 1;
};

struct CullingGroupEvent {
  int index = 0;
  bool isVisible = false;
  bool wasVisible = false;
  bool hasBecomeVisible() const { return isVisible && !wasVisible; }
  bool hasBecomeInvisible() const { return !isVisible && wasVisible; }
};

class CullingGroup {
 public:
  CullingGroup();
  ~CullingGroup();
  CullingGroup(const CullingGroup&) = delete;
  CullingGroup& operator=(const CullingGroup&) = delete;

  Camera* targetCamera = nullptr;
  bool enabled = true;
  std::function<void(const CullingGroupEvent&)> onStateChanged;

  void SetBoundingSpheres(std::vector<BoundingSphere> spheres);
  // Only the first `count` spheres are tested.
  void SetBoundingSphereCount(int count);
  bool IsVisible(int index) const;
  // Stops the group for good (it is also stopped when destroyed).
  void Dispose();

  // Tests the spheres against the camera's view now (the render system calls it).
  void Evaluate(const Camera& camera);

 private:
  std::vector<BoundingSphere> spheres_;
  std::vector<char> visible_;
  int count_ = 0;
  bool disposed_ = false;
};

}  // namespace engine
