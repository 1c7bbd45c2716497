/*
 * Checks how queued input events turn into the state that game code reads during a frame. Most
 * tests push events, run one engine frame and then query Input, so nothing pushed is visible until
 * the next frame. Input is reached through static calls, which is why the fixture starts and stops
 * the engine around each of its tests. The last two tests cover key names and the screen size and
 * need no running engine.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/input/screen.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Init(); }
  void TearDown() override { Engine::Shutdown(); }
};

TEST_F(InputTest, FingerPhasesAndDeltasFollowTheQueue) {
  Input::PushTouch(3, TouchPhase::Began, {100, 100});
  Engine::Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

  // With no new event the finger stays down and its phase falls back from Began to Stationary.
  Engine::Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

  // Two moves in one frame: one Moved touch with the whole delta.
  Input::PushTouch(3, TouchPhase::Moved, {110, 100});
  Input::PushTouch(3, TouchPhase::Moved, {130, 90});
  Engine::Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta runs from last frame's position, (100, 100) to (130, 90), while rawPosition keeps
  // the place where the finger went down.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -10));
  EXPECT_EQ(Input::GetTouch(0).rawPosition, Vector2(100, 100));

  Input::PushTouch(3, TouchPhase::Ended, {130, 90});
  Engine::Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch stays readable for one frame and is dropped on the next.
  Engine::Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range reads a default touch
}

TEST_F(InputTest, ATapBetweenTwoFramesIsSeenInBoth) {
  // Down and up before the frame reads them: began now, ended next frame, order kept for the
  // key pressed after it.
  Input::PushTouch(1, TouchPhase::Began, {5, 5});
  Input::PushTouch(1, TouchPhase::Ended, {5, 5});
  Input::PushKey(KeyCode::Space, true);
  Input::PushKey(KeyCode::Space, false);
  // A frame stops taking events at the first one that would change the same finger or key again.
  // Here that is the Ended event, and the key press waits behind it although Space itself is free.
  Engine::Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  // This frame takes the Ended event and the press of Space, then stops at the release of Space,
  // which is left for the third frame.
  Engine::Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetKeyDown("Space"));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  Engine::Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseActsAsFingerZeroWhileHeld) {
  // Moving the mouse with no button held updates the position but makes no touch.
  Input::PushMouseMove({40, 40});
  Engine::Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), Vector2(40, 40));

  Input::PushMouseButton(0, true, {50, 60});
  Engine::Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));

  Input::PushMouseMove({70, 60});
  Engine::Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Measured from the press at (50, 60), not from the earlier hover at (40, 40).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));

  Input::PushMouseButton(0, false, {70, 60});
  Engine::Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  Input::PushScroll({0, 2});
  Engine::Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
  // Scroll belongs to one frame and does not add up over frames.
  Engine::Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST_F(InputTest, AxesFromKeysRampAndSnapThroughZero) {
  Input::PushKey(KeyCode::D, true);
  Engine::Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  // The axis moves by 3 per second, so a frame of 1/60 s gives 0.05. After 30 more frames the sum
  // would be 1.55, and the value must stop at exactly 1.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 60.0f, 1e-5f);
  Engine::RunFrames(30);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);

  // Reversing jumps through zero at once, then ramps the other way.
  Input::PushKey(KeyCode::D, false);
  Input::PushKey(KeyCode::LeftArrow, true);
  Engine::Frame();
  // Without the jump the first frame would only come down from 1 to 0.95.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60.0f, 1e-5f);

  Input::PushKey(KeyCode::W, true);
  Input::PushKey(KeyCode::S, true);
  Engine::Frame();
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);  // both held cancel

  Log::StartCapture();
  EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
  // Asking again for an unknown axis still returns 0 but must not log a second message.
  EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
  EXPECT_EQ(Log::Count("Input axis not set up: Jump"), 1);
}

TEST_F(InputTest, ReleaseAllLiftsEverythingAfterTheFrameThatPressed) {
  Input::PushKey(KeyCode::W, true);
  Input::PushTouch(2, TouchPhase::Began, {1, 1});
  // The release queues behind the presses, so a key or finger pressed just before it is still seen
  // for one frame.
  Input::PushReleaseAll();
  Engine::Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Engine::Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  ASSERT_EQ(Input::touchCount(), 1);
  // A forced release reads as Canceled, which lets game code tell it from a finger really lifted.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST(InputKeyNames, RoundTripAndUnknown) {
  for (const char* name : {"Space", "K", "W", "A", "S", "D", "LeftShift", "F", "UpArrow", "Escape",
                           "Return", "Alpha1", "F12"})
    EXPECT_EQ(KeyName(KeyFromName(name)), name);
  // A name that matches no key gives None, and a code that matches no key gives the text "None".
  EXPECT_EQ(KeyFromName("Shift"), KeyCode::None);
  EXPECT_EQ(KeyName(static_cast<KeyCode>(9999)), "None");
}

TEST(ScreenSize, ClampsToOnePixel) {
  Screen::SetSize(0, -5);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  // The size outlives the test, so it is put back for the tests that follow.
  Screen::Reset();
  EXPECT_EQ(Screen::width(), Screen::kHeadlessWidth);
}

}  // namespace
