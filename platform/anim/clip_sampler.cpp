/*
 * Binds animation curves to transforms and float fields, then samples, blends and writes poses
 * through those bindings. AddClip resolves each curve's path once and gives each distinct target a
 * track; clips that drive the same target share its track, and a track's index is also its slot in
 * a Pose. A pose is sized and filled by ResetToRest, written by Sample, mixed by the blend methods
 * and sent to the hierarchy by Apply. Adding a clip can add tracks, so poses made earlier must be
 * reset before they are used again.
 */
#include "platform/anim/clip_sampler.h"

#include <cstring>
#include <string>

#include "platform/anim/animation_clip.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion_math.h"

namespace engine {
namespace {

// Finds a top-level float field by name in a component's field list.
class FloatFieldFinder : public FieldVisitor {
 public:
  using FieldVisitor::Value;
  // Keeps a reference to the name, so the string must outlive the finder.
  explicit FloatFieldFinder(const std::string& name) : name_(name) {}
  float* found = nullptr;

  void Value(const char*, bool&) override {}
  void Value(const char*, int&) override {}
  void Value(const char*, int64_t&) override {}
  void Value(const char* name, float& v) override {
    // Depth 0 limits the match to the component's own fields; a float of the same name inside a
    // nested object or array is passed over.
    if (depth_ == 0 && name && name_ == name) found = &v;
  }
  void Value(const char*, double&) override {}
  void Value(const char*, std::string&) override {}
  void Value(const char*, Vector2&) override {}
  void Value(const char*, Vector3&) override {}
  void Value(const char*, Vector4&) override {}
  void Value(const char*, Quaternion&) override {}
  void Value(const char*, Color&) override {}
  bool BeginObject(const char*) override {
    ++depth_;
    return true;
  }
  void EndObject() override { --depth_; }
  size_t BeginArray(const char*, size_t size) override {
    ++depth_;
    return size;
  }
  void EndArray() override { --depth_; }

 private:
  const std::string& name_;
  int depth_ = 0;
};

Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
  // q and -q are the same rotation, so b is flipped onto a's side to blend along the shorter arc.
  // With b = -a and t = 0.5 the unflipped sum would cancel to zero length; flipped, the result is
  // a.
  const Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t,
                                   a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t));
}

}  // namespace

// The rest values are read when the track is first made, so binding has to happen while the
// hierarchy is in its rest pose. Later clips on the same transform reuse the track and its rest
// values.
int ClipBindings::TransformTrackFor(Transform* t, bool isRoot) {
  for (size_t i = 0; i < transforms_.size(); ++i)
    if (transforms_[i].transform.get() == t) return static_cast<int>(i);
  TransformTrack track;
  track.transform = t;
  track.restPosition = t->localPosition();
  track.restRotation = t->localRotation();
  track.restEuler = Quat::EulerAngles(track.restRotation);
  track.restScale = t->localScale();
  transforms_.push_back(track);
  const int index = static_cast<int>(transforms_.size()) - 1;
  if (isRoot) rootTrack_ = index;
  return index;
}

// Tracks are keyed by the field's address, and the field's value at binding becomes its rest
// value.
int ClipBindings::FloatTrackFor(Component* owner, float* field) {
  for (size_t i = 0; i < floats_.size(); ++i)
    if (floats_[i].field == field) return static_cast<int>(i);
  floats_.push_back({owner, field, *field});
  return static_cast<int>(floats_.size()) - 1;
}

// Neither clip nor root may be null. A clip already added returns its existing index, and one
// whose paths match nothing still gets an entry, so ClipIndex finds it.
int ClipBindings::AddClip(const AnimationClip* clip, Transform* root) {
  if (int existing = ClipIndex(clip); existing >= 0) return existing;
  ClipEntry entry;
  entry.clip = const_cast<AnimationClip*>(clip);
  for (size_t c = 0; c < clip->curves.size(); ++c) {
    const CurveBinding& binding = clip->curves[c];
    Transform* t = binding.path.empty() ? root : root->Find(binding.path);
    if (!t) continue;
    if (binding.channel == AnimChannel::Float) {
      for (const auto& component : t->gameObject()->components()) {
        if (component->TypeName() != binding.componentType) continue;
        FloatFieldFinder finder(binding.fieldName);
        component->Fields(finder);
        if (finder.found)
          entry.floats.push_back(
              {FloatTrackFor(component.get(), finder.found), static_cast<int>(c)});
        // Only the first component of the type is tried, even if it lacks the field.
        break;
      }
      continue;
    }
    const int track = TransformTrackFor(t, t == root);
    auto it = std::find_if(entry.transforms.begin(), entry.transforms.end(),
                           [&](const TransformSampler& s) { return s.track == track; });
    if (it == entry.transforms.end()) {
      TransformSampler sampler;
      sampler.track = track;
      // -1 marks a channel without a curve; Sample then uses the rest value or leaves that part
      // alone.
      std::fill(std::begin(sampler.curve), std::end(sampler.curve), int16_t{-1});
      entry.transforms.push_back(sampler);
      it = entry.transforms.end() - 1;
    }
    const int channel = static_cast<int>(binding.channel);
    // The channel's value is the slot: 0-2 position, 3-6 rotation x y z w, 7-9 Euler angles, 10-12
    // scale. Sample reads these numbers directly, so the AnimChannel order must not change. If two
    // curves share a channel, the later one wins.
    it->curve[channel] = static_cast<int16_t>(c);
    // Gathers, over the added clips, which parts of the transform have curves; Apply writes only
    // those.
    uint8_t& written = transforms_[track].written;
    if (binding.channel <= AnimChannel::PositionZ) {
      written |= kPosition;
    } else if (binding.channel <= AnimChannel::RotationW) {
      written |= kRotation;
      it->quaternion = true;
    } else if (binding.channel <= AnimChannel::EulerZ) {
      written |= kRotation;
      it->euler = true;
    } else {
      written |= kScale;
    }
  }
  clips_.push_back(std::move(entry));
  return static_cast<int>(clips_.size()) - 1;
}

int ClipBindings::ClipIndex(const AnimationClip* clip) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].clip.get() == clip) return static_cast<int>(i);
  return -1;
}

Pose ClipBindings::RestPose() const {
  Pose pose;
  ResetToRest(pose);
  return pose;
}

// Overwrites the whole pose and resizes it to the current tracks; a pose that already has the
// right size is refilled without allocating.
void ClipBindings::ResetToRest(Pose& pose) const {
  const size_t n = transforms_.size();
  pose.position.resize(n);
  pose.rotation.resize(n);
  pose.scale.resize(n);
  for (size_t i = 0; i < n; ++i) {
    pose.position[i] = transforms_[i].restPosition;
    pose.rotation[i] = transforms_[i].restRotation;
    pose.scale[i] = transforms_[i].restScale;
  }
  pose.floats.resize(floats_.size());
  for (size_t i = 0; i < floats_.size(); ++i) pose.floats[i] = floats_[i].rest;
}

// Writes only what the clip drives and leaves the other slots as they were, so the pose must
// already be sized, normally by ResetToRest. The samplers hold curve indices, so the clip's curves
// must keep their order once it is bound.
void ClipBindings::Sample(int clipIndex, float time, Pose& pose) const {
  if (clipIndex < 0 || clipIndex >= clipCount()) return;
  const ClipEntry& entry = clips_[clipIndex];
  const AnimationClip* clip = entry.clip.get();
  if (!clip) return;
  const auto& curves = clip->curves;
  auto eval = [&](int16_t c, float fallback) {
    return c >= 0 ? curves[c].curve.Evaluate(time) : fallback;
  };
  for (const TransformSampler& s : entry.transforms) {
    const TransformTrack& track = transforms_[s.track];
    const int16_t* c = s.curve;
    if (c[0] >= 0 || c[1] >= 0 || c[2] >= 0) {
      const Vector3& rest = track.restPosition;
      // Additive curves are offsets from rest, so a missing axis adds 0; otherwise a missing axis
      // keeps its rest value. With rest x = 2 and a curve value of 0.5, additive gives 2.5 and
      // absolute gives 0.5.
      pose.position[s.track] =
          clip->additivePositions
              ? rest + Vector3(eval(c[0], 0), eval(c[1], 0), eval(c[2], 0))
              : Vector3(eval(c[0], rest.x), eval(c[1], rest.y), eval(c[2], rest.z));
    }
    // Euler curves win when a clip has both kinds for one transform.
    if (s.euler) {
      const Vector3 e(eval(c[7], track.restEuler.x), eval(c[8], track.restEuler.y),
                      eval(c[9], track.restEuler.z));
      pose.rotation[s.track] = Quat::Euler(e);
    } else if (s.quaternion) {
      const Quaternion& r = track.restRotation;
      // The components are interpolated separately, so the result has to be brought back to unit
      // length. The constructor takes w first, hence slot 6 before 3 to 5.
      pose.rotation[s.track] = Quat::Normalize(
          Quaternion(eval(c[6], r.w), eval(c[3], r.x), eval(c[4], r.y), eval(c[5], r.z)));
    }
    if (c[10] >= 0 || c[11] >= 0 || c[12] >= 0)
      pose.scale[s.track] = Vector3(eval(c[10], track.restScale.x), eval(c[11], track.restScale.y),
                                    eval(c[12], track.restScale.z));
  }
  for (const FloatSampler& f : entry.floats)
    pose.floats[f.track] = curves[f.curve].curve.Evaluate(time);
}

// Both poses must come from the same bindings, as slots are paired by index. A value of 2 blended
// towards 6 at weight 0.25 gives 3.
void ClipBindings::Blend(Pose& pose, const Pose& other, float weight) {
  if (weight <= 0) return;
  if (weight >= 1) {
    pose = other;
    return;
  }
  for (size_t i = 0; i < pose.position.size(); ++i) {
    pose.position[i] += (other.position[i] - pose.position[i]) * weight;
    pose.rotation[i] = Nlerp(pose.rotation[i], other.rotation[i], weight);
    pose.scale[i] += (other.scale[i] - pose.scale[i]) * weight;
  }
  for (size_t i = 0; i < pose.floats.size(); ++i)
    pose.floats[i] += (other.floats[i] - pose.floats[i]) * weight;
}

// Blends only the tracks this clip drives, so the rest of the pose keeps what lower layers wrote.
// A driven transform blends position, rotation and scale together, so other must hold usable
// values even for parts without a curve.
void ClipBindings::BlendClipTracks(Pose& pose, const Pose& other, float weight, int clip) const {
  if (weight <= 0 || clip < 0 || clip >= clipCount()) return;
  const float w = std::min(weight, 1.0f);
  for (const TransformSampler& s : clips_[clip].transforms) {
    const int i = s.track;
    pose.position[i] += (other.position[i] - pose.position[i]) * w;
    pose.rotation[i] = Nlerp(pose.rotation[i], other.rotation[i], w);
    pose.scale[i] += (other.scale[i] - pose.scale[i]) * w;
  }
  for (const FloatSampler& f : clips_[clip].floats)
    pose.floats[f.track] += (other.floats[f.track] - pose.floats[f.track]) * w;
}

void ClipBindings::Apply(const Pose& pose, bool writeRoot) const {
  for (size_t i = 0; i < transforms_.size(); ++i) {
    // Skips the root's transform only; float fields on the root's components are still written
    // below.
    if (static_cast<int>(i) == rootTrack_ && !writeRoot) continue;
    const TransformTrack& track = transforms_[i];
    Transform* t = track.transform.get();
    // A transform destroyed since binding is skipped while its slot stays, so the indices of the
    // others hold.
    if (!t) continue;
    if ((track.written & (kPosition | kRotation)) == (kPosition | kRotation))
      t->SetLocalPositionAndRotation(pose.position[i], pose.rotation[i]);
    else if (track.written & kPosition)
      t->SetLocalPosition(pose.position[i]);
    else if (track.written & kRotation)
      t->SetLocalRotation(pose.rotation[i]);
    if (track.written & kScale) t->SetLocalScale(pose.scale[i]);
  }
  for (size_t i = 0; i < floats_.size(); ++i)
    if (floats_[i].owner) *floats_[i].field = pose.floats[i];
}

}  // namespace engine
