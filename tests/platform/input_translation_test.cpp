/*
 * Feeds hand-built SDL events to TranslateInputEvent and checks what Input reports after a frame,
 * with no window or device involved. The screen is fixed at 1280 x 720 so that pixel and
 * normalized positions have known results.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/display.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"

using namespace engine;

namespace {

class InputTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Init();
    Screen::SetSize(1280, 720);
  }
  void TearDown() override {
    Engine::Shutdown();
    // The screen size is separate global state, so it is restored here as well.
    Screen::Reset();
  }
  static SDL_Event Key(Uint32 type, SDL_Keycode sym, int repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
  }
  static SDL_Event Button(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
  }
  // SDL gives finger positions as fractions of the window from 0 to 1 with y down, unlike the
  // pixel positions of mouse events.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
};

TEST_F(InputTranslation, KeysByNameAndRepeatsIgnored) {
  const std::pair<SDL_Keycode, KeyCode> keys[] = {
      {SDLK_SPACE, KeyCode::Space},      {SDLK_k, KeyCode::K},        {SDLK_w, KeyCode::W},
      {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_UP, KeyCode::UpArrow}, {SDLK_F5, KeyCode::F5},
      {SDLK_3, KeyCode::Alpha3}};
  // These are all different keys, so one frame can take the whole batch.
  for (auto [sdl, key] : keys) TranslateInputEvent(Key(SDL_KEYDOWN, sdl));
  Engine::Frame();
  for (auto [sdl, key] : keys) EXPECT_TRUE(Input::GetKeyDown(key)) << KeyName(key);
  TranslateInputEvent(Key(SDL_KEYUP, SDLK_w));
  TranslateInputEvent(Key(SDL_KEYDOWN, SDLK_w, 1));  // auto-repeat of a key let go: ignored
  Engine::Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTranslation, MouseAndFingersBecomeTouchesWithYUp) {
  TranslateInputEvent(Button(SDL_MOUSEBUTTONDOWN, 10, 20));
  Engine::Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // SDL counts y from the top and Input from the bottom: 720 - 20 = 700.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 700));
  TranslateInputEvent(Button(SDL_MOUSEBUTTONUP, 10, 20));
  // The mouse SDL makes up from a touch is not a second pointer.
  TranslateInputEvent(Button(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID));
  // The first frame shows the mouse touch as Ended and the second drops it. A touch left after
  // that would have come from the made-up press.
  Engine::Frame();
  Engine::Frame();
  EXPECT_EQ(Input::touchCount(), 0);

  TranslateInputEvent(Finger(SDL_FINGERDOWN, 777, 0.5f, 0.25f));
  TranslateInputEvent(Finger(SDL_FINGERDOWN, 912, 0.1f, 0.9f));
  Engine::Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // SDL's finger ids can be any number, so they are mapped to small ones counted from 1, as 0
  // belongs to the mouse.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  // x is 0.5 * 1280 = 640 and y is 720 - 0.25 * 720 = 540.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(640, 540));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  TranslateInputEvent(Finger(SDL_FINGERUP, 777, 0.5f, 0.25f));
  // The id becomes free once the lifted finger has gone through its Ended frame.
  Engine::Frame();
  Engine::Frame();
  // A new finger takes the freed id.
  TranslateInputEvent(Finger(SDL_FINGERDOWN, 5, 0.2f, 0.2f));
  Engine::Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // The new finger is listed after finger 2 although its id is lower, so the order of touches is
  // not the order of ids.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
}

}  // namespace
