#pragma once
// What the autoplay session looks like: the sky, the sun, the test ring's road and field, and a
// simple follow view of the car (the real chase camera comes with the car cameras).
#include "platform/core/component.h"

namespace engine {
class GameObject;
}

namespace tervane::content {

// Sky, sun, ambient light and fog of a bright day, in the one look of the game.
void SetUpDaylight();
// Road, kerbs, grass and a few props over the banked ring's colliders.
void DressBankedTrack(engine::GameObject* track);
// A body, cabin and wheels for a car that has no model of its own yet.
void DressCarWhenBare(engine::GameObject* car);

// A camera that trails the target from behind and above, smoothed so it does not shake.
class FollowView : public engine::Component {
  ENGINE_COMPONENT(FollowView)
 public:
  engine::Ref<engine::Transform> target;
  float distance = 7.5f;
  float height = 2.8f;
  float lookHeight = 0.9f;
  float smoothTime = 0.12f;

  void LateUpdate() override;

  // Places a main camera with this view on it.
  static FollowView* Create(engine::Transform* target);

 private:
  engine::Vector3 velocity_{0};
  bool placed_ = false;
};

}  // namespace tervane::content
