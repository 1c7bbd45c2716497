#pragma once
// A clip: keyframed curves on the transforms of a hierarchy (by path below the animated object;
// "" is the object itself) and on float fields of its components, and events that call a named
// handler on the animated object when the playhead crosses them.
//
// Rotations are keyed either as Euler angles in degrees (the engine's Z, X, Y order; convenient
// to author) or as quaternion components (normalised after sampling); a bone uses one or the
// other. A channel a clip does not key keeps the bone's rest value while the clip plays.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/scriptable_object.h"
#include "platform/math/animation_curve.h"

namespace engine {

class GameObject;

enum class AnimChannel : uint8_t {
  PositionX,
  PositionY,
  PositionZ,
  RotationX,
  RotationY,
  RotationZ,
  RotationW,
  EulerX,
  EulerY,
  EulerZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  Float,  // a float field of a component, by its component type and field name
};

struct CurveBinding {
  std::string path;
  AnimChannel channel = AnimChannel::PositionX;
  std::string componentType;  // Float only: the component's type name
  std::string fieldName;      // Float only: the field's name in its field list
  AnimationCurve curve;
};

// Calls the handlers registered under functionName on the animated object, with intParameter.
struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string functionName;
  int intParameter = 0;
};

class AnimationClip : public ScriptableObject {
  ENGINE_ASSET(AnimationClip)
 public:
  bool loop = false;
  // Position curves are offsets from each bone's rest position, so one clip serves rigs of
  // different builds (a hip bob, not a hip height).
  bool additivePositions = false;
  std::vector<CurveBinding> curves;
  // Kept sorted by time.
  std::vector<AnimationEvent> events;

  // The last key over all curves, unless set.
  float length() const;
  void SetLength(float seconds) { length_ = seconds; }

  void SetCurve(std::string path, AnimChannel channel, AnimationCurve curve);
  void SetFloatCurve(std::string path, std::string componentType, std::string fieldName,
                     AnimationCurve curve);
  // Euler curves for the three axes from (time, angles) keys with smooth tangents.
  void SetEulerKeys(const std::string& path, const std::vector<float>& times,
                    const std::vector<Vector3>& degrees);
  void SetPositionKeys(const std::string& path, const std::vector<float>& times,
                       const std::vector<Vector3>& positions);
  void AddEvent(AnimationEvent event);

  // Poses the hierarchy under root as the clip has it at this time (no blending, no events).
  void SampleAnimation(GameObject* root, float time) const;

 private:
  float length_ = -1;
};

// Smooth (Catmull-Rom) tangents over keys, as an editor's auto tangents; ends are flat, and for a
// looping clip whose first and last values match the ends meet smoothly.
AnimationCurve SmoothCurve(const std::vector<float>& times, const std::vector<float>& values,
                           bool loop = false);

}  // namespace engine
