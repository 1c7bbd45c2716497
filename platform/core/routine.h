#pragma once
// Routines: C++20 coroutines stepped by the engine, started on a component.
//
//   engine::Routine Door::OpenRoutine(float delay) {
//     co_await engine::WaitForSeconds(delay);
//     Open();
//     co_await engine::NextFrame();
//   }
//   auto handle = StartRoutine(OpenRoutine(0.5f));
//
// The first segment runs inside StartRoutine. Rules that keep g++ 12 happy: a routine is a member
// function or a free function with parameters (never a capturing lambda), and every co_await is a
// whole statement. Frames are freed by the scheduler, never while one runs.
#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

class Component;
class RoutineScheduler;

enum class WaitKind : uint8_t {
  None,
  NextFrame,
  Seconds,
  RealSeconds,
  FixedUpdate,
  EndOfFrame,
  Condition,
  Routine,
};

struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
struct NextFrame {};
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitWhile {
  std::function<bool()> predicate;
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
};

// Names one running routine; reads as not running once it ended or was stopped.
struct RoutineHandle {
  uint32_t id = 0;
  uint32_t generation = 0;
  bool IsRunning() const;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::function<bool()> condition;
    bool invert = false;
    RoutineHandle routine;
  };

  struct promise_type {
    uint32_t id = 0;
    Wait wait;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      bool ready;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitForSeconds w);
    Awaiter await_transform(WaitForSecondsRealtime w);
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(WaitForFixedUpdate);
    Awaiter await_transform(WaitForEndOfFrame);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(WaitWhile w);
    // Starts the child on the same component and waits for it to end.
    Awaiter await_transform(Routine child);
    // Waits for another running routine to end.
    Awaiter await_transform(RoutineHandle other);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // The scheduler takes the frame over.
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

}  // namespace engine
