#pragma once
// Time as components read it, and the clocks behind it. Clocks are injectable: tests and headless
// runs use a simulated clock that only moves when told.
#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary start; never goes back.
  virtual double RealSeconds() const = 0;
  virtual std::chrono::system_clock::time_point UtcNow() const = 0;
  // The local time zone's offset from UTC, for local dates.
  virtual std::chrono::seconds LocalOffset() const = 0;
};

class SystemClock : public Clock {
 public:
  SystemClock();
  double RealSeconds() const override;
  std::chrono::system_clock::time_point UtcNow() const override;
  std::chrono::seconds LocalOffset() const override;

 private:
  std::chrono::steady_clock::time_point start_;
};

class SimulatedClock : public Clock {
 public:
  // Starts at a fixed date so that runs are reproducible.
  SimulatedClock();
  double RealSeconds() const override { return seconds_; }
  std::chrono::system_clock::time_point UtcNow() const override;
  std::chrono::seconds LocalOffset() const override { return offset_; }

  void Advance(double seconds) { seconds_ += seconds; }
  void SetUtc(std::chrono::system_clock::time_point utc);
  void SetLocalOffset(std::chrono::seconds offset) { offset_ = offset; }

 private:
  double seconds_ = 0;
  std::chrono::system_clock::time_point utcAtZero_;
  std::chrono::seconds offset_{0};
};

class Time {
 public:
  static float deltaTime() { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
  static float unscaledDeltaTime() { return inFixed_ ? fixedDeltaTime_ : unscaledDeltaTime_; }
  static float smoothDeltaTime() { return deltaTime_; }
  static float time() {
    return inFixed_ ? static_cast<float>(fixedTime_) : static_cast<float>(time_);
  }
  static double timeAsDouble() { return inFixed_ ? fixedTime_ : time_; }
  static float unscaledTime() { return static_cast<float>(unscaledTime_); }
  static double unscaledTimeAsDouble() { return unscaledTime_; }
  static float fixedTime() { return static_cast<float>(fixedTime_); }
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static int64_t frameCount() { return frameCount_; }
  static bool inFixedTimeStep() { return inFixed_; }

  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  static float fixedDeltaTime() { return fixedDeltaTime_; }
  static void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0.0001f ? dt : 0.0001f; }
  static float maximumDeltaTime() { return maximumDeltaTime_; }
  static void SetMaximumDeltaTime(float dt) { maximumDeltaTime_ = dt; }

  static Clock& clock();
  static void SetClock(std::shared_ptr<Clock> clock);
  // The simulated clock when one is installed, else null.
  static SimulatedClock* simulatedClock();
  static std::chrono::system_clock::time_point UtcNow() { return clock().UtcNow(); }
  static std::chrono::system_clock::time_point LocalNow() {
    return clock().UtcNow() + clock().LocalOffset();
  }

 private:
  friend class Engine;
  static void Reset();

  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline double fixedTime_ = 0;
  static inline int64_t frameCount_ = 0;
  static inline bool inFixed_ = false;
  static inline float timeScale_ = 1;
  static inline float fixedDeltaTime_ = 0.02f;
  static inline float maximumDeltaTime_ = 1.0f / 3.0f;
  static inline double realAtInit_ = 0;
};

}  // namespace engine
