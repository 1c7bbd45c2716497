// The obstacle pull-in: a wall behind the car that the pivot's trigger touches pulls the pivot in
// front of it along the line from the car, and lets it go back once the wall is gone.
#include "vehicles/cameras/camera_collision.h"

#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "tests/vehicles/cameras/camera_fixture.h"

namespace tervane::testing {
namespace {

using engine::Vector3;

class PullInTest : public ChaseCameraTest {
 protected:
  // A wall whose near face is at z = -5.5, 0.75 m in front of the pivot at (0, 3.25, -6.25).
  engine::GameObject* Wall() {
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->transform()->SetPosition(Vector3(0, 3, -6.75f));
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(10, 10, 2.5f));
    return wall;
  }
  engine::Transform* pivot() const { return chase->cameraPivotTransform.get(); }
};

TEST_F(PullInTest, ThePivotStopsInFrontOfTheWallOnTheLineFromTheCar) {
  engine::GameObject* wall = Wall();
  Frames(3);
  // The ray from the car (origin) along (0, 3.25, -6.25) meets the face at 5.5 / 6.25 of the
  // way; the pivot stands 0.3 m short of it.
  const Vector3 dir = engine::Vec3::Normalize(Vector3(0, 3.25f, -6.25f));
  const Vector3 hit(0, 3.25f * 5.5f / 6.25f, -5.5f);
  const Vector3 expected = hit - dir * content::kObstacleOffset;
  const Vector3 p = pivot()->position();
  EXPECT_NEAR(p.x, expected.x, 1e-3f);
  EXPECT_NEAR(p.y, expected.y, 1e-3f);
  EXPECT_NEAR(p.z, expected.z, 1e-3f);
  auto* collision = pivot()->gameObject()->GetComponent<CameraCollision>();
  EXPECT_EQ(collision->isOverlap, 1);

  // The wall moves away: the trigger is left and the pivot goes back to its chase pose.
  wall->transform()->SetPosition(Vector3(0, 3, -60));
  Frames(3);
  EXPECT_EQ(collision->isOverlap, 0);
  EXPECT_FALSE(collision->triggerExit);
  const Vector3 back = pivot()->localPosition();
  EXPECT_NEAR(back.y, 3.25f, 1e-4f);
  EXPECT_NEAR(back.z, -6.25f, 1e-4f);
}

TEST_F(PullInTest, WithThePullInOffTheCameraLooksThroughTheWall) {
  chase->collisionEnabled = false;
  Wall();
  Frames(3);
  const Vector3 back = pivot()->localPosition();
  EXPECT_NEAR(back.y, 3.25f, 1e-4f);
  EXPECT_NEAR(back.z, -6.25f, 1e-4f);
}

TEST_F(PullInTest, ResetStateForgetsTheOverlaps) {
  Wall();
  Frames(3);
  auto* collision = pivot()->gameObject()->GetComponent<CameraCollision>();
  ASSERT_EQ(collision->isOverlap, 1);
  chase->ResetState();
  EXPECT_EQ(collision->isOverlap, 0);
  EXPECT_FALSE(collision->triggerExit);
}

}  // namespace
}  // namespace tervane::testing
