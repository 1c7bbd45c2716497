// The on-foot session on a track level's start platform: headless, every character walks to a
// parked car's door; played, the keys and the joystick walk the first character relative to the
// camera that the mouse drags, and a fall off the platform ends back at the spawn point.
#include "content/levels/on_foot_session.h"

#include <gtest/gtest.h>

#include <set>

#include "character/ragdoll_controller.h"
#include "character/tps_input.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/vector_math.h"
#include "platform/physics/character_controller.h"
#include "tests/content/content_fixture.h"

namespace tervane::testing {
namespace {

using content::OnFootSession;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

// Turns seconds into the frame counts the engine calls take: the 20 second limit in Start becomes
// 1200 frames.
constexpr int kFramesPerSecond = 60;

class OnFootSessionTest : public ContentTest {
 protected:
  // The mode is set right after the component is added and before any frame runs. The wait uses
  // EXPECT because ASSERT cannot be used in a function that returns a value; on a timeout the
  // failure is recorded and the session is still returned.
  OnFootSession* Start(bool scripted) {
    auto* session = engine::GameObject::Create("Session")->AddComponent<OnFootSession>();
    session->scripted = scripted;
    EXPECT_TRUE(
        engine::Engine::RunUntil([session] { return session->ready(); }, 20 * kFramesPerSecond));
    return session;
  }
  // Heading in degrees from +Z towards +X, with height ignored: (0, 0, 1) gives 0, (1, 0, 0) gives
  // 90 and (-1, 0, 0) gives -90.
  static float YawOf(const Vector3& v) { return std::atan2(v.x, v.z) * engine::Mathf::Rad2Deg; }
  // Runs a frame after each event, so Began, Moved and Ended arrive in separate frames, and
  // repeated calls also let time pass.
  static void Touch(int finger, TouchPhase phase, Vector2 at) {
    engine::Input::PushTouch(finger, phase, at);
    engine::Engine::Frame();
  }
};

TEST_F(OnFootSessionTest, HeadlessEveryCharacterWalksToAParkedCarsDoor) {
  OnFootSession* session = Start(true);
  ASSERT_EQ(session->characters().size(), 5u);
  ASSERT_EQ(session->cars().size(), static_cast<size_t>(OnFootSession::kCarSlots));
  const auto& walks = session->walks();
  // Five entries alone do not end the wait; the last one must also have a time above zero. The
  // reference taken above lets the condition see walks added while the engine runs.
  ASSERT_TRUE(engine::Engine::RunUntil(
      [&] { return walks.size() == 5 && walks.back().seconds > 0; }, 90 * kFramesPerSecond));
  // Sets drop duplicates, so two characters sent to the same car would leave four car ids and fail
  // the count below.
  std::set<std::string> actors, cars;
  for (const OnFootSession::Walk& walk : walks) {
    SCOPED_TRACE(walk.actorId);
    actors.insert(walk.actorId);
    cars.insert(walk.carId);
    EXPECT_LT(engine::Vec3::Distance(walk.endPosition, walk.standPoint), 1e-4f);
    // The difference is taken the short way round: headings of 359.95 and 0.02 are 0.07 apart and
    // pass, where plain subtraction would give nearly 360.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(YawOf(walk.endForward), YawOf(walk.standForward)), 0,
                0.1f);
    EXPECT_GT(walk.seconds, 2) << "walked, not placed";
    EXPECT_TRUE(engine::Log::Contains(walk.actorId + " stands at the door of " + walk.carId));
  }
  EXPECT_EQ(actors.size(), 5u);
  EXPECT_EQ(cars.size(), 5u);
  EXPECT_TRUE(engine::Log::Contains("every character stands at its car's door"));
  EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Error, ""));
}

TEST_F(OnFootSessionTest, PlayedTheKeysAndJoystickWalkRelativeToTheDraggedCamera) {
  OnFootSession* session = Start(false);
  TPSController* walker = session->playedCharacter();
  ASSERT_NE(walker, nullptr);
  TPSCamera* camera = session->camera();
  ASSERT_NE(camera, nullptr);
  engine::Engine::RunFrames(30);

  // W walks along the camera's view.
  Vector3 start = walker->transform()->position();
  engine::Input::PushKey(engine::KeyCode::W, true);
  engine::Engine::RunFrames(60);
  engine::Input::PushKey(engine::KeyCode::W, false);
  engine::Engine::RunFrames(30);
  // Read half a second after the key is released, so any distance covered while stopping counts
  // too.
  Vector3 moved = walker->transform()->position() - start;
  EXPECT_GT(engine::Vec3::Magnitude(moved), 2);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(YawOf(moved), camera->lookYaw()), 0, 3);

  // The mouse (finger 0) drags the view a quarter turn round; W now walks that way.
  const float yaw = camera->lookYaw();
  Touch(0, TouchPhase::Began, {900, 400});
  // The view turns 20/60 of a degree per pixel here, so 90 degrees need 270 pixels and the finger
  // goes from x 900 to 1170. Ended repeats that position and adds no turn. The half degree allowed
  // below equals 1.5 pixels.
  Touch(0, TouchPhase::Moved, {900 + 90 / (20.0f / kFramesPerSecond), 400});
  Touch(0, TouchPhase::Ended, {900 + 90 / (20.0f / kFramesPerSecond), 400});
  EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw, camera->lookYaw()), 90, 0.5f);
  start = walker->transform()->position();
  engine::Input::PushKey(engine::KeyCode::W, true);
  engine::Engine::RunFrames(60);
  engine::Input::PushKey(engine::KeyCode::W, false);
  engine::Engine::RunFrames(30);
  moved = walker->transform()->position() - start;
  // Compared with the yaw from before the drag plus 90, so a walker still following the old view
  // would be a quarter turn out.
  EXPECT_NEAR(engine::Mathf::DeltaAngle(YawOf(moved), yaw + 90), 0, 3);

  // The joystick pushed to the left walks to the camera's left and leaves the view alone.
  const float viewYaw = camera->lookYaw();
  start = walker->transform()->position();
  const Vector2 stick(60 + 110, 60 + 110);
  Touch(1, TouchPhase::Began, stick);
  // The finger goes from x 170 to 70 and is held there; each repeat runs one frame, making about a
  // second of walking. Finger 1 keeps this touch apart from finger 0, which dragged the view.
  for (int i = 0; i < 60; ++i) Touch(1, TouchPhase::Moved, stick + Vector2(-100, 0));
  Touch(1, TouchPhase::Ended, stick + Vector2(-100, 0));
  moved = walker->transform()->position() - start;
  EXPECT_GT(engine::Vec3::Magnitude(moved), 1);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(YawOf(moved), viewYaw - 90), 0, 5);
  EXPECT_FLOAT_EQ(camera->lookYaw(), viewYaw);
}

TEST_F(OnFootSessionTest, PlayedAFallOffThePlatformEndsBackAtTheSpawnPoint) {
  OnFootSession* session = Start(false);
  TPSController* walker = session->playedCharacter();
  ASSERT_NE(walker, nullptr);
  engine::Engine::RunFrames(5);
  ASSERT_TRUE(walker->ragdollController);
  // The walker's own place after five frames serves as the spawn point, so the test needs no
  // coordinates from the level.
  const Vector3 spawn = walker->transform()->position();
  // Only z changes, which puts the walker beside the platform at its old height. Two frames later
  // control must have passed from the walker to its ragdoll.
  walker->transform()->SetPosition(spawn + Vector3(0, 0, -500));
  engine::Engine::RunFrames(2);
  EXPECT_FALSE(walker->enabled());
  EXPECT_TRUE(walker->ragdollController->gameObject()->activeSelf());
  // The cast drops any fraction of a frame; the two frames already run since the move make up for
  // it.
  engine::Engine::RunFrames(static_cast<int>(OnFootSession::kRespawnSeconds * kFramesPerSecond));
  EXPECT_TRUE(walker->enabled());
  EXPECT_TRUE(walker->controller->enabled());
  EXPECT_FALSE(walker->ragdollController->gameObject()->activeSelf());
  EXPECT_LT(engine::Vec3::Distance(walker->transform()->position(), spawn), 1e-3f);
}

}  // namespace
}  // namespace tervane::testing
