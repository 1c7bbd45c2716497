// Window events to the input queue. SDL gives window coordinates with y down (and, on a
// high-density screen, fewer points than pixels); the queue takes drawable pixels with y up.
// Fingers get small ids from 1 up, in the order they come down; the mouse is finger 0 (the
// queue makes it one while its button is held), and the mouse events SDL makes up from touches
// are dropped so a finger is not seen twice.
#include <SDL.h>

#include <map>
#include <string_view>

#include "platform/app/display.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"

namespace engine {
namespace {

// Letters, digits and F1 to F12 are mapped by offset, which relies on KeyCode listing each of
// these runs without gaps: SDLK_c is 2 past SDLK_a and becomes A + 2. Other keys go through the
// switch, and unlisted ones give None, which the caller drops.
KeyCode FromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_MINUS:
      return KeyCode::Minus;
    case SDLK_EQUALS:
      return KeyCode::Equals;
    case SDLK_COMMA:
      return KeyCode::Comma;
    case SDLK_PERIOD:
      return KeyCode::Period;
    case SDLK_SLASH:
      return KeyCode::Slash;
    default:
      return KeyCode::None;
  }
}

// Window points to drawable pixels, y up.
Vector2 ToPixels(uint32_t windowId, int x, int y) {
  // For a 640x360 point window with a 1280x720 drawable both scales are 2, and the point (100, 50)
  // becomes (200, 720 - 100) = (200, 620). If the window is unknown or reports a zero size, the
  // scale stays 1.
  float sx = 1, sy = 1;
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
      sx = static_cast<float>(dw) / ww;
      sy = static_cast<float>(dh) / wh;
    }
  }
  return {x * sx, Screen::height() - y * sy};
}

// The order differs from SDL's, which counts the middle button before the right one. Extra buttons
// give -1 and are ignored.
int MouseButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// Holds the fingers now on the screen, from SDL's id to the small one.
std::map<SDL_FingerID, int>& Fingers() {
  static std::map<SDL_FingerID, int> fingers;
  return fingers;
}

// A finger already down keeps its id. A move or lift of a finger whose press was not seen gives
// -1, so the queue gets no touch without a beginning.
int FingerId(SDL_FingerID id, bool down) {
  auto& fingers = Fingers();
  auto it = fingers.find(id);
  if (it != fingers.end()) return it->second;
  if (!down) return -1;
  int next = 1;
  // Finds the lowest free id. The map is ordered by SDL's id, not the small one, so one pass can
  // miss a clash: with small ids 2 then 1, the first pass moves next to 2, the second to 3, and
  // the third finds no clash and ends.
  for (bool taken = true; taken;) {
    taken = false;
    for (auto& [sdl, small] : fingers)
      if (small == next) taken = true, ++next;
  }
  fingers[id] = next;
  return next;
}

}  // namespace

void TranslateInputEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat of a held key is dropped, so a hold is one press and one release.
      if (e.key.repeat) return;
      KeyCode k = FromSdl(e.key.keysym.sym);
      if (k != KeyCode::None) Input::PushKey(k, e.type == SDL_KEYDOWN);
      return;
    }
    case SDL_TEXTINPUT:
      Input::PushText(e.text.text);
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      Input::PushMouseMove(ToPixels(e.motion.windowID, e.motion.x, e.motion.y));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      int button = MouseButton(e.button.button);
      if (button < 0) return;
      Input::PushMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                             ToPixels(e.button.windowID, e.button.x, e.button.y));
      return;
    }
    case SDL_MOUSEWHEEL: {
      // SDL reports opposite signs when the system flips scrolling; multiplying by -1 turns them
      // back, so the wheel acts the same under either setting.
      float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::PushScroll({e.wheel.x * dir, e.wheel.y * dir});
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      bool down = e.type == SDL_FINGERDOWN;
      int id = FingerId(e.tfinger.fingerId, down);
      if (id < 0) return;
      // SDL gives touches as fractions of the window with y down: at a height of 720, y = 0.25
      // becomes 0.75 * 720 = 540.
      Vector2 p(e.tfinger.x * Screen::width(), (1 - e.tfinger.y) * Screen::height());
      TouchPhase phase = down                     ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      Input::PushTouch(id, phase, p);
      // Forgotten only after the Ended touch has been pushed under its id; from here on the next
      // finger down can take that id.
      if (e.type == SDL_FINGERUP) Fingers().erase(e.tfinger.fingerId);
      return;
    }
    default:
      return;
  }
}

}  // namespace engine
