/*
 * Implements the real and simulated clocks and the slot that holds the one in use. Time reads real
 * seconds through that slot and subtracts the value noted at the last SetClock or Reset, so time
 * since startup counts from there.
 */
#include "platform/core/time.h"

#include <ctime>

namespace engine {
namespace {

std::shared_ptr<Clock>& ClockSlot() {
  static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  return clock;
}

}  // namespace

SystemClock::SystemClock() : start_(std::chrono::steady_clock::now()) {}

double SystemClock::RealSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::chrono::system_clock::time_point SystemClock::UtcNow() const {
  return std::chrono::system_clock::now();
}

std::chrono::seconds SystemClock::LocalOffset() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The offset in force right now, daylight saving included, so it can change during a run.
  return std::chrono::seconds(local.tm_gmtoff);
}

SimulatedClock::SimulatedClock() {
  // 2026-01-01T00:00:00Z
  utcAtZero_ = std::chrono::system_clock::time_point(std::chrono::seconds(1767225600));
}

std::chrono::system_clock::time_point SimulatedClock::UtcNow() const {
  return utcAtZero_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                          std::chrono::duration<double>(seconds_));
}

void SimulatedClock::SetUtc(std::chrono::system_clock::time_point utc) {
  // Seconds already simulated are taken off: at 10 seconds, setting T stores T - 10, so UtcNow
  // gives T and still moves with Advance.
  utcAtZero_ = utc - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                         std::chrono::duration<double>(seconds_));
}

Clock& Time::clock() { return *ClockSlot(); }

void Time::SetClock(std::shared_ptr<Clock> clock) {
  if (!clock) clock = std::make_shared<SystemClock>();
  ClockSlot() = std::move(clock);
  // Must follow the swap: the new clock has its own zero point, and a base from the old one would
  // skew the elapsed time.
  realAtInit_ = ClockSlot()->RealSeconds();
}

SimulatedClock* Time::simulatedClock() { return dynamic_cast<SimulatedClock*>(ClockSlot().get()); }

float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }

double Time::realtimeSinceStartupAsDouble() { return clock().RealSeconds() - realAtInit_; }

// Resets the counters and settings but leaves the installed clock in place.
void Time::Reset() {
  deltaTime_ = 0;
  unscaledDeltaTime_ = 0;
  time_ = 0;
  unscaledTime_ = 0;
  fixedTime_ = 0;
  frameCount_ = 0;
  inFixed_ = false;
  timeScale_ = 1;
  fixedDeltaTime_ = 0.02f;
  maximumDeltaTime_ = 1.0f / 3.0f;
  realAtInit_ = clock().RealSeconds();
}

}  // namespace engine
