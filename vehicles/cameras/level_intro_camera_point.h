#pragma once
// The authored moves of a level's intro. A shot starts the camera at the shot point's own pose and
// moves it to the pose of the point's child 0; the zoom point, the intro's last child, moves it
// from its own pose to the pose at which play begins. Position and rotation tween apart, each with
// its own duration and ease; the move is complete when the longer of the two ends.
#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/tween/ease.h"

namespace tervane {

class LevelIntroCameraPoint : public engine::Component {
  ENGINE_COMPONENT(LevelIntroCameraPoint)
 public:
  engine::Ease easePosition = engine::Ease::InOutCubic;
  engine::Ease easeRotation = engine::Ease::InOutCubic;
  float translateDuration = 4;
  float rotateDuration = 4;
  // The pause after the move, before the next shot.
  float endDelayTime = 0.5f;
  // The editor's preview scrub and camera; the game reads neither.
  float t = 0;
  engine::Ref<engine::Transform> previewCamera;
  bool isCompleted = false;

  void PlayAnimation(engine::Transform* cameraTransform);

  void Fields(engine::FieldVisitor& v) override {
    v("easePosition", easePosition);
    v("easeRotation", easeRotation);
    v("translateDuration", translateDuration);
    v("rotateDuration", rotateDuration);
    v("endDelayTime", endDelayTime);
    v("t", t);
    v("previewCamera", previewCamera);
  }
};

class LevelIntroCameraZoomPoint : public engine::Component {
  ENGINE_COMPONENT(LevelIntroCameraZoomPoint)
 public:
  engine::Ease easePosition = engine::Ease::InOutCubic;
  engine::Ease easeRotation = engine::Ease::InOutCubic;
  float translateDuration = 4;
  float rotateDuration = 4;
  engine::Ref<engine::Transform> previewCamera;
  bool isCompleted = false;

  void PlayAnimation(engine::Transform* cameraTransform, const engine::Vector3& position,
                     const engine::Quaternion& rotation);

  void Fields(engine::FieldVisitor& v) override {
    v("easePosition", easePosition);
    v("easeRotation", easeRotation);
    v("translateDuration", translateDuration);
    v("rotateDuration", rotateDuration);
    v("previewCamera", previewCamera);
  }
};

}  // namespace tervane
