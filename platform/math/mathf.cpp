/*
 * Holds the longer scalar helpers: spring smoothing, noise and power-of-two rounding. SmoothDamp
 * keeps its state in the caller's currentVelocity, so the same variable must be passed back on
 * each step.
 */
#include "platform/math/mathf.h"

#include <stb_perlin.h>

namespace engine::Mathf {

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime) {
  // A zero step would divide by zero in the overshoot fix-up and change nothing anyway.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Cheap fit of exp(-x), good for the x a frame step produces.
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTo = target;

  // Limiting the distance limits the speed. This moves target nearer, so the overshoot test below
  // compares with originalTo.
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;

  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;

  // True when output has reached or crossed the goal: from 0 towards 10, an output of 10.2 becomes
  // 10 and the motion stops.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    currentVelocity = 0.0f;
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
  // From 350 to 10 the target becomes 370, so the result can leave 0..360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float PerlinNoise(float x, float y) {
  return Clamp01(stb_perlin_noise3(x, y, 0.0f, 0, 0, 0) * 0.5f + 0.5f);
}

int NextPowerOfTwo(int value) {
  if (value <= 1) return 1;
  // Subtracting 1 first keeps exact powers: 8 stays 8, while 9 becomes 8, fills to 15 and returns
  // 16.
  unsigned v = static_cast<unsigned>(value - 1);
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int>(v + 1);
}

int ClosestPowerOfTwo(int value) {
  if (value <= 1) return 1;
  const int next = NextPowerOfTwo(value);
  const int prev = next >> 1;
  // Ties go up: 6 gives 8.
  return (value - prev) < (next - value) ? prev : next;
}

}  // namespace engine::Mathf
