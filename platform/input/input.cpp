/*
 * Queues raw input events and replays them once per frame into one shared state that the getters
 * read. Push only appends; BeginFrame clears the previous frame's edges, applies queued events in
 * order until one refuses, then rebuilds the touch list and steps the axes. An event refuses when
 * it would hide a press or release that this frame still has to show, and it then stays at the
 * front with everything behind it. Pushing an event, reading touches or calling BeginFrame also
 * registers the system that drives the drain.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <variant>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {
namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
constexpr int kMouseButtons = 3;
// Units per second the smoothed axes move towards their target (and back to rest).
constexpr float kAxisSensitivity = 3.0f;
constexpr int kMouseFinger = 0;

struct TouchEvent {
  int finger;
  TouchPhase phase;
  Vector2 position;
};
struct KeyEvent {
  KeyCode key;
  bool down;
};
struct MouseMoveEvent {
  Vector2 position;
};
struct MouseButtonEvent {
  int button;
  bool down;
  Vector2 position;
};
struct ScrollEvent {
  Vector2 delta;
};
struct TextEvent {
  std::string text;
};
struct ReleaseAllEvent {};
using InputEvent = std::variant<TouchEvent, KeyEvent, MouseMoveEvent, MouseButtonEvent, ScrollEvent,
                                TextEvent, ReleaseAllEvent>;

// The working record behind a Touch. lastFrame is the position at the start of the frame and raw
// is where the finger came down; a finger stays listed for the whole frame in which it ends.
struct Finger {
  int id;
  Vector2 position;
  Vector2 raw;
  Vector2 lastFrame;
  TouchPhase phase;
  bool beganThisFrame;
  bool endedThisFrame;
};

// held is the lasting state; down and up are edges that BeginFrame clears. ApplyButton never lets
// both edges stand in one frame.
struct Button {
  bool held = false, down = false, up = false;
};

struct Axis {
  const char* name;
  KeyCode negative[2];
  KeyCode positive[2];
  float value = 0;
};

struct InputState {
  std::deque<InputEvent> queue;
  // Frame number of the last drain, which makes a second BeginFrame in the same frame do nothing.
  int64_t drainedFrame = -1;
  std::vector<Finger> fingers;
  std::vector<Touch> touches;
  std::array<Button, kKeyCount> keys{};
  std::array<Button, kMouseButtons> mouse{};
  Vector2 mousePosition{0, 0};
  Vector2 scroll{0, 0};
  std::string text;
  bool simulateMouse = true;
  std::array<Axis, 2> axes{{
      {"Horizontal", {KeyCode::A, KeyCode::LeftArrow}, {KeyCode::D, KeyCode::RightArrow}},
      {"Vertical", {KeyCode::S, KeyCode::DownArrow}, {KeyCode::W, KeyCode::UpArrow}},
  }};
  std::vector<std::string> unknownAxes;
};

InputState& S() {
  static InputState state;
  return state;
}

// Steps BeginFrame from the engine's input step; registered on first use of the input.
class InputSystem : public System {
 public:
  static void Ensure() {
    static InputSystem* system = new InputSystem;  // never destroyed, as the other systems
    // While the engine isn't running nothing is registered, and a later use tries again.
    // OnShutdown clears the flag so that the next run registers the same object anew.
    if (!system->registered_ && Engine::IsRunning()) {
      Engine::AddSystem(system);
      system->registered_ = true;
    }
  }
  void OnInput() override { Input::BeginFrame(); }
  void OnShutdown() override {
    registered_ = false;
    Input::Reset();
  }

 private:
  bool registered_ = false;
};

Finger* FindFinger(int id) {
  for (Finger& f : S().fingers)
    if (f.id == id) return &f;
  return nullptr;
}

// Guards the indexing of the key array: zero and anything from Count up are rejected.
bool ValidKey(KeyCode key) {
  int k = static_cast<int>(key);
  return k > 0 && k < kKeyCount;
}

// Each Apply returns false when the event must wait for the next frame.
bool ApplyTouch(const TouchEvent& e) {
  Finger* f = FindFinger(e.finger);
  bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
  if (f && f->endedThisFrame) return false;
  // Any phase but an ending one starts an unknown finger, so a lone Moved is reported as Began.
  if (!f) {
    if (ending) return true;  // a finger we never saw come down
    S().fingers.push_back(
        {e.finger, e.position, e.position, e.position, TouchPhase::Began, true, false});
    return true;
  }
  if (ending) {
    if (f->beganThisFrame) return false;
    f->phase = e.phase;
    f->endedThisFrame = true;
  } else if (!f->beganThisFrame && e.position != f->lastFrame) {
    // Compared with the frame's starting position, so a repeated report from the same spot leaves
    // the finger Stationary. A finger that began this frame keeps Began even if it moves.
    f->phase = TouchPhase::Moved;
  }
  f->position = e.position;
  return true;
}

// Allows one edge per button and frame. A double tap queued at once (down, up, down, up) therefore
// takes four frames, one event in each. Repeating the current state is accepted without raising an
// edge.
bool ApplyButton(Button& b, bool down) {
  if (down) {
    if (b.up) return false;
    if (!b.held) b.held = b.down = true;
  } else {
    if (b.down) return false;
    if (b.held) {
      b.held = false;
      b.up = true;
    }
  }
  return true;
}

// Predicts ApplyTouch's refusals without changing anything, so the two conditions must stay in
// step with it.
bool TouchWouldWait(int finger, bool ending) {
  Finger* f = FindFinger(finger);
  if (!f) return false;
  return f->endedThisFrame || (ending && f->beganThisFrame);
}

bool Apply(const InputEvent& event) {
  InputState& s = S();
  if (auto* t = std::get_if<TouchEvent>(&event)) return ApplyTouch(*t);
  if (auto* k = std::get_if<KeyEvent>(&event)) {
    // Reported as handled: a refusal would leave the bad key at the front and block the queue for
    // good.
    if (!ValidKey(k->key)) return true;
    return ApplyButton(s.keys[static_cast<int>(k->key)], k->down);
  }
  if (auto* m = std::get_if<MouseMoveEvent>(&event)) {
    if (s.simulateMouse && s.mouse[0].held) {
      if (TouchWouldWait(kMouseFinger, false)) return false;
      ApplyTouch({kMouseFinger, TouchPhase::Moved, m->position});
    }
    s.mousePosition = m->position;
    return true;
  }
  if (auto* b = std::get_if<MouseButtonEvent>(&event)) {
    if (b->button < 0 || b->button >= kMouseButtons) return true;
    Button& button = s.mouse[b->button];
    // Worked out before ApplyButton changes held. Only a real change of the left button starts or
    // ends the simulated finger.
    bool asTouch = s.simulateMouse && b->button == 0 && button.held != b->down;
    // Both refusals come before the first write, because the whole event is tried again next frame
    // and must not be half applied. Past them, ApplyButton and ApplyTouch can't refuse, so their
    // results are dropped.
    if ((b->down && button.up) || (!b->down && button.down)) return false;
    if (asTouch && TouchWouldWait(kMouseFinger, !b->down)) return false;
    s.mousePosition = b->position;
    ApplyButton(button, b->down);
    if (asTouch)
      ApplyTouch({kMouseFinger, b->down ? TouchPhase::Began : TouchPhase::Ended, b->position});
    return true;
  }
  if (auto* sc = std::get_if<ScrollEvent>(&event)) {
    s.scroll += sc->delta;
    return true;
  }
  if (auto* tx = std::get_if<TextEvent>(&event)) {
    s.text += tx->text;
    return true;
  }
  // Release everything: waits while anything came down in this frame, so that press is seen.
  for (const Button& k : s.keys)
    if (k.down) return false;
  for (const Button& m : s.mouse)
    if (m.down) return false;
  for (const Finger& f : s.fingers)
    if (f.beganThisFrame) return false;
  for (Button& k : s.keys) ApplyButton(k, false);
  for (Button& m : s.mouse) ApplyButton(m, false);
  // Also cancels the mouse's simulated finger, since the button release above goes straight to
  // ApplyButton. Fingers that already ended keep their phase.
  for (Finger& f : s.fingers)
    if (!f.endedThisFrame) {
      f.phase = TouchPhase::Canceled;
      f.endedThisFrame = true;
    }
  return true;
}

// Reads held keys directly, without smoothing. Opposite keys cancel out: 1 - 1 = 0.
float RawAxis(const Axis& a) {
  auto held = [](KeyCode k) { return S().keys[static_cast<int>(k)].held; };
  float v = 0;
  if (held(a.positive[0]) || held(a.positive[1])) v += 1;
  if (held(a.negative[0]) || held(a.negative[1])) v -= 1;
  return v;
}

void StepAxes(float dt) {
  for (Axis& a : S().axes) {
    float target = RawAxis(a);
    // With dt 0.1 the step is 0.3: an axis at 0.6 whose target turns to -1 drops to 0 and ends
    // this frame at -0.3. At target 0 the product is 0, so a released axis glides back instead of
    // snapping.
    if (target * a.value < 0) a.value = 0;  // reversing snaps through zero
    float step = kAxisSensitivity * dt;
    if (a.value < target)
      a.value = std::min(target, a.value + step);
    else
      a.value = std::max(target, a.value - step);
  }
}

const Axis* FindAxis(std::string_view name) {
  for (const Axis& a : S().axes)
    if (name == a.name) return &a;
  // Remembers each unknown name so that a lookup repeated every frame warns once; Reset forgets
  // the list.
  auto& unknown = S().unknownAxes;
  if (std::find(unknown.begin(), unknown.end(), name) == unknown.end()) {
    unknown.emplace_back(name);
    Log::Warning("Input axis not set up: " + std::string(name));
  }
  return nullptr;
}

void Push(InputEvent e) {
  InputSystem::Ensure();
  S().queue.push_back(std::move(e));
}

void Touched() { InputSystem::Ensure(); }

}  // namespace

void Input::BeginFrame() {
  InputState& s = S();
  InputSystem::Ensure();
  int64_t frame = Time::frameCount();
  if (s.drainedFrame == frame) return;
  s.drainedFrame = frame;

  // Must run before the drain: until the ended finger is gone, a new press with the same id is
  // refused.
  std::erase_if(s.fingers, [](const Finger& f) { return f.endedThisFrame; });
  for (Finger& f : s.fingers) {
    f.phase = TouchPhase::Stationary;
    f.lastFrame = f.position;
    f.beganThisFrame = false;
  }
  for (Button& k : s.keys) k.down = k.up = false;
  for (Button& m : s.mouse) m.down = m.up = false;
  s.scroll = {0, 0};
  s.text.clear();

  while (!s.queue.empty()) {
    if (!Apply(s.queue.front())) break;
    s.queue.pop_front();
  }

  float dt = Time::unscaledDeltaTime();
  s.touches.clear();
  for (const Finger& f : s.fingers) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.rawPosition = f.raw;
    // The sum of the frame's moves: from 10 through 12 to 15 gives 5. A new finger reports zero
    // even if it has already moved.
    t.deltaPosition = f.beganThisFrame ? Vector2(0, 0) : f.position - f.lastFrame;
    t.deltaTime = dt;
    t.phase = f.phase;
    s.touches.push_back(t);
  }
  StepAxes(dt);
}

// Also restores mouse simulation to on and zeroes the axes.
void Input::Reset() { S() = InputState{}; }

int Input::touchCount() {
  Touched();
  return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
  Touched();
  const auto& t = S().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[index];
}

const std::vector<Touch>& Input::touches() {
  Touched();
  // Refers to the one list that BeginFrame refills, so its contents change with the next drain.
  return S().touches;
}

bool Input::GetKey(KeyCode key) { return ValidKey(key) && S().keys[static_cast<int>(key)].held; }
bool Input::GetKeyDown(KeyCode key) {
  return ValidKey(key) && S().keys[static_cast<int>(key)].down;
}
bool Input::GetKeyUp(KeyCode key) { return ValidKey(key) && S().keys[static_cast<int>(key)].up; }

bool Input::anyKey() {
  for (const Button& k : S().keys)
    if (k.held) return true;
  for (const Button& m : S().mouse)
    if (m.held) return true;
  return false;
}

bool Input::anyKeyDown() {
  for (const Button& k : S().keys)
    if (k.down) return true;
  for (const Button& m : S().mouse)
    if (m.down) return true;
  return false;
}

float Input::GetAxis(std::string_view axis) {
  const Axis* a = FindAxis(axis);
  return a ? a->value : 0.0f;
}

float Input::GetAxisRaw(std::string_view axis) {
  const Axis* a = FindAxis(axis);
  return a ? RawAxis(*a) : 0.0f;
}

Vector2 Input::mousePosition() { return S().mousePosition; }

bool Input::GetMouseButton(int button) {
  return button >= 0 && button < kMouseButtons && S().mouse[button].held;
}
bool Input::GetMouseButtonDown(int button) {
  return button >= 0 && button < kMouseButtons && S().mouse[button].down;
}
bool Input::GetMouseButtonUp(int button) {
  return button >= 0 && button < kMouseButtons && S().mouse[button].up;
}
Vector2 Input::mouseScrollDelta() { return S().scroll; }
const std::string& Input::inputString() { return S().text; }

bool Input::simulateMouseWithTouches() { return S().simulateMouse; }
// Takes effect at once instead of through the queue, so mouse events already waiting are applied
// under the new setting.
void Input::SetSimulateMouseWithTouches(bool on) { S().simulateMouse = on; }

void Input::PushTouch(int fingerId, TouchPhase phase, const Vector2& position) {
  Push(TouchEvent{fingerId, phase, position});
}
void Input::PushKey(KeyCode key, bool down) { Push(KeyEvent{key, down}); }
void Input::PushMouseMove(const Vector2& position) { Push(MouseMoveEvent{position}); }
void Input::PushMouseButton(int button, bool down, const Vector2& position) {
  Push(MouseButtonEvent{button, down, position});
}
void Input::PushScroll(const Vector2& delta) { Push(ScrollEvent{delta}); }
void Input::PushText(std::string_view utf8) { Push(TextEvent{std::string(utf8)}); }
void Input::PushReleaseAll() { Push(ReleaseAllEvent{}); }

}  // namespace engine
