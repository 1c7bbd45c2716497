#pragma once
// Binds clips to one hierarchy and samples them into poses. Every curve of every bound clip gets
// a track (a transform below the root, or a float field of a component); a pose holds one value
// per track, so poses of different clips blend track by track. Internal to the animation module.
#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/types.h"

namespace engine {

class AnimationClip;
class Component;
class Transform;

struct Pose {
  std::vector<Vector3> position;
  std::vector<Quaternion> rotation;
  std::vector<Vector3> scale;
  std::vector<float> floats;
};

class ClipBindings {
 public:
  // Binds the clip's curves under root (the same root for every clip); returns its index. A
  // curve whose path or field is not found is skipped.
  int AddClip(const AnimationClip* clip, Transform* root);
  int ClipIndex(const AnimationClip* clip) const;
  int clipCount() const { return static_cast<int>(clips_.size()); }

  // Every track at the value it had when it was bound.
  Pose RestPose() const;
  void ResetToRest(Pose& pose) const;
  // Writes the clip's keyed channels at this time (seconds, not wrapped) into the pose.
  void Sample(int clip, float time, Pose& pose) const;
  // pose = lerp(pose, other, weight) on every track, or only on the clip's own tracks.
  static void Blend(Pose& pose, const Pose& other, float weight);
  void BlendClipTracks(Pose& pose, const Pose& other, float weight, int clip) const;

  // Writes every animated channel to the hierarchy; the root's own transform only when asked.
  void Apply(const Pose& pose, bool writeRoot) const;
  // The root's track, -1 when no clip moves the animated object itself.
  int rootTrack() const { return rootTrack_; }

 private:
  enum : uint8_t { kPosition = 1, kRotation = 2, kScale = 4 };
  struct TransformTrack {
    Ref<Transform> transform;
    Vector3 restPosition, restEuler, restScale;
    Quaternion restRotation;
    uint8_t written = 0;
  };
  struct FloatTrack {
    Ref<Component> owner;
    float* field = nullptr;
    float rest = 0;
  };
  // One transform a clip moves: which of its curves drive which channel (-1: not keyed).
  struct TransformSampler {
    int track = 0;
    int16_t curve[13];
    bool euler = false, quaternion = false;
  };
  struct FloatSampler {
    int track = 0;
    int curve = 0;
  };
  struct ClipEntry {
    Ref<AnimationClip> clip;
    std::vector<TransformSampler> transforms;
    std::vector<FloatSampler> floats;
  };

  int TransformTrackFor(Transform* t, bool isRoot);
  int FloatTrackFor(Component* owner, float* field);

  std::vector<TransformTrack> transforms_;
  std::vector<FloatTrack> floats_;
  std::vector<ClipEntry> clips_;
  int rootTrack_ = -1;
};

}  // namespace engine
