#pragma once
// Plays an animator controller on the hierarchy under its object. The animator system steps every
// enabled animator once a frame, after Update and the routines and tweens, before LateUpdate, so
// LateUpdate code (ragdoll reading, IK) sees this frame's pose. Each step advances the layers'
// states by the frame time times speed, takes transitions, fires the clips' events that the
// playhead crossed (each once, also when a long frame skips past several), and writes the blended
// pose. Play switches state at once; its pose shows at the next step, still within this frame
// when called from Update.
//
// Parameters are set by name or by hash (StringToHash). Setting one the controller does not have
// logs once and does nothing. The object's own transform is moved by clips only with
// applyRootMotion, and then by how far the clip moves it each step.
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/avatar.h"
#include "platform/anim/clip_sampler.h"
#include "platform/anim/human_bone.h"
#include "platform/core/component.h"

namespace engine {

struct AnimatorStateInfo {
  int shortNameHash = 0;
  float normalizedTime = 0;  // whole part: loops done; fraction: progress in this one
  float length = 0;          // seconds of one pass at speed 1
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view name) const;
};

class Animator : public Component {
  ENGINE_COMPONENT(Animator)
 public:
  // Play's default: restart a different state at 0, keep the time of the state already playing.
  static constexpr float kKeepTime = std::numeric_limits<float>::quiet_NaN();

  Ref<AnimatorController> runtimeAnimatorController;
  Ref<Avatar> avatar;
  float speed = 1;
  bool applyRootMotion = false;

  static int StringToHash(std::string_view name);

  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int id) const;
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int id) const;
  // A trigger stays set until a transition that tests it is taken, or ResetTrigger.
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);

  // Layer -1: the first layer that has the state. An unknown state logs and changes nothing.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
  }
  void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);
  bool HasState(int layer, int stateNameHash) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The state being faded into; an empty record when there is no transition.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  int layerCount() const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  bool isHuman() const { return avatar && avatar->isHuman(); }
  // The rig's transform for a humanoid bone; none without an avatar or for an unmapped bone.
  Transform* GetBoneTransform(HumanBone bone) const;

  // Binds the clips anew, with the hierarchy's current pose as the rest pose.
  void Rebind();
  // One step of dt seconds (the animator system calls it each frame).
  void Step(float dt);

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct ParameterValue {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct LayerState {
    int state = -1;
    double time = 0;        // normalised
    bool fromStart = true;  // events at the start time fire on the next step
    int next = -1;
    double nextTime = 0;
    bool nextFromStart = true;
    float fadeElapsed = 0, fadeDuration = 0;
    float weight = 1;
  };
  struct PendingEvent {
    const AnimationEvent* event;
    Ref<AnimationClip> clip;
  };
  // Runtime state is per object: a copy (Instantiate) binds afresh.
  struct Runtime {
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }

    const AnimatorController* controller = nullptr;
    bool bound = false;
    ClipBindings bindings;
    std::vector<ParameterValue> parameters;
    std::vector<LayerState> layers;
    Pose pose, layerPose, scratch, scratch2;
    std::vector<PendingEvent> events;
    std::vector<int> warned;
    mutable std::array<Ref<Transform>, kHumanBoneCount> bones;
    Vector3 lastRoot{0, 0, 0};
    int lastRootState = -1;
    double lastRootTime = 0;
  };

  const AnimatorController* controller() const { return runtimeAnimatorController.get(); }
  bool EnsureState();
  ParameterValue* Parameter(int id, AnimatorParameterType type, bool warn);
  const ParameterValue* Parameter(int id) const;
  void WarnOnce(int id, const std::string& what);

  float StateLength(const AnimatorState& s) const;
  bool StateLoops(const AnimatorState& s) const;
  void BlendTreeWeights(const BlendTree& tree, int& a, int& b, float& wb) const;
  void StepLayer(int index, float delta);
  bool ConditionsHold(const AnimatorStateTransition& t) const;
  void ConsumeTriggers(const AnimatorStateTransition& t);
  bool TryTransitions(int index, const std::vector<AnimatorStateTransition>& list, double before,
                      bool anyState);
  void CollectEvents(const AnimatorState& s, double before, double after, bool fromStart);
  void SampleState(const AnimatorState& s, double normalizedTime, Pose& pose);
  void ApplyRootMotion();
  void DispatchEvents();
  AnimatorStateInfo Info(const AnimatorControllerLayer& layer, int state, double time) const;

  Runtime rt_;
};

}  // namespace engine
