/*
 * Builds clips and can pose a hierarchy from one directly. The key setters split vector keys into
 * one curve per axis, take the tangents from SmoothCurve and store the result through SetCurve.
 * They read loop at the time of the call, so it has to be set before the keys.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>

#include "platform/anim/clip_sampler.h"
#include "platform/core/game_object.h"

namespace engine {

// A negative length_ means unset, so SetLength(0) counts as set. The search relies on keys being
// in time order; a clip without keys has length 0.
float AnimationClip::length() const {
  if (length_ >= 0) return length_;
  float end = 0;
  for (const CurveBinding& c : curves)
    if (!c.curve.keys.empty()) end = std::max(end, c.curve.keys.back().time);
  return end;
}

// Replaces the curve already on this path and channel. Float never matches here, because several
// fields can share one path; SetFloatCurve compares component and field as well.
void AnimationClip::SetCurve(std::string path, AnimChannel channel, AnimationCurve curve) {
  for (CurveBinding& c : curves)
    if (c.path == path && c.channel == channel && channel != AnimChannel::Float) {
      c.curve = std::move(curve);
      return;
    }
  curves.push_back({std::move(path), channel, {}, {}, std::move(curve)});
}

void AnimationClip::SetFloatCurve(std::string path, std::string componentType,
                                  std::string fieldName, AnimationCurve curve) {
  for (CurveBinding& c : curves)
    if (c.path == path && c.channel == AnimChannel::Float && c.componentType == componentType &&
        c.fieldName == fieldName) {
      c.curve = std::move(curve);
      return;
    }
  curves.push_back({std::move(path), AnimChannel::Float, std::move(componentType),
                    std::move(fieldName), std::move(curve)});
}

void AnimationClip::SetEulerKeys(const std::string& path, const std::vector<float>& times,
                                 const std::vector<Vector3>& degrees) {
  for (int axis = 0; axis < 3; ++axis) {
    std::vector<float> v;
    for (const Vector3& d : degrees) v.push_back(d[axis]);
    // Relies on the X, Y and Z channels standing next to each other in AnimChannel.
    SetCurve(path, static_cast<AnimChannel>(static_cast<int>(AnimChannel::EulerX) + axis),
             SmoothCurve(times, v, loop));
  }
}

void AnimationClip::SetPositionKeys(const std::string& path, const std::vector<float>& times,
                                    const std::vector<Vector3>& positions) {
  for (int axis = 0; axis < 3; ++axis) {
    std::vector<float> v;
    for (const Vector3& p : positions) v.push_back(p[axis]);
    SetCurve(path, static_cast<AnimChannel>(static_cast<int>(AnimChannel::PositionX) + axis),
             SmoothCurve(times, v, loop));
  }
}

void AnimationClip::AddEvent(AnimationEvent event) {
  // upper_bound puts an event behind others of the same time, so equal times keep the order of
  // adding.
  auto at = std::upper_bound(events.begin(), events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events.insert(at, std::move(event));
}

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
  if (!root) return;
  ClipBindings bindings;
  const int clip = bindings.AddClip(this, root->transform());
  Pose pose = bindings.RestPose();
  bindings.Sample(clip, time, pose);
  // Unlike Animator::Step, this writes the root object too.
  bindings.Apply(pose, /*writeRoot=*/true);
}

AnimationCurve SmoothCurve(const std::vector<float>& times, const std::vector<float>& values,
                           bool loop) {
  AnimationCurve curve;
  const size_t n = std::min(times.size(), values.size());
  for (size_t i = 0; i < n; ++i) {
    float slope = 0;
    if (i > 0 && i + 1 < n) {
      // Slope between the two neighbours: values 0, 1, 4 at times 0, 1, 2 give the middle key (4 -
      // 0) / 2 = 2. Key times must increase, or this divides by zero.
      slope = (values[i + 1] - values[i - 1]) / (times[i + 1] - times[i - 1]);
    } else if (loop && n > 2 && values.front() == values.back()) {
      // Across the seam: the key before the end and the key after the start.
      const float span = (times[n - 1] - times[n - 2]) + (times[1] - times[0]);
      // Values 0, 1, -1, 0 at times 0 to 3 give both ends (1 - (-1)) / 2 = 1, so the loop crosses
      // the seam at one speed.
      slope = (values[1] - values[n - 2]) / span;
    }
    curve.keys.push_back({times[i], values[i], slope, slope});
  }
  return curve;
}

}  // namespace engine
