#pragma once
// An animator controller asset: parameters, and layers of states joined by transitions. A state
// plays one clip, or a 1D blend tree that mixes clips by a float parameter (walk and run on
// "Speed"). A transition leaves its state (or any state) when all its conditions hold and, with
// an exit time, once the state's normalised time reaches it; it cross-fades over its duration.
// Content builds controllers in code, as an editor would author them.
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/scriptable_object.h"
#include "platform/core/object.h"

namespace engine {

class AnimationClip;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  int nameHash = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// If and IfNot test a bool or a trigger; the others compare a float or an int with threshold.
struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

struct BlendTreeChild {
  Ref<AnimationClip> clip;
  float threshold = 0;
  float timeScale = 1;
};

// Children sorted by threshold; a value between two thresholds mixes those two.
struct BlendTree {
  std::string parameter;
  std::vector<BlendTreeChild> children;
};

struct AnimatorStateTransition {
  int destination = -1;  // state index in the layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;                // normalised; below 1 it applies on every loop
  float duration = 0.25f;            // seconds of cross-fade
  float offset = 0;                  // normalised time the destination starts at
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  Ref<AnimationClip> clip;               // or:
  std::shared_ptr<BlendTree> blendTree;  // when set, the clip is not used
  float speed = 1;
  // When set, the speed is multiplied by this float parameter ("MotionSpeed").
  std::string speedParameter;
  std::vector<AnimatorStateTransition> transitions;
};

struct AnimatorControllerLayer {
  std::string name;
  float defaultWeight = 1;  // layers above the first override it by their weight
  std::vector<AnimatorState> states;
  std::vector<AnimatorStateTransition> anyStateTransitions;
  int defaultState = 0;

  int FindState(int nameHash) const;
};

class AnimatorController : public ScriptableObject {
  ENGINE_ASSET(AnimatorController)
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;

  void AddParameter(const std::string& name, AnimatorParameterType type);
  const AnimatorParameter* FindParameter(int nameHash) const;
  AnimatorControllerLayer& AddLayer(const std::string& name, float weight = 1);
  // Adds a state to the layer and returns its index.
  int AddState(AnimatorControllerLayer& layer, const std::string& name, AnimationClip* clip);
  int AddBlendTreeState(AnimatorControllerLayer& layer, const std::string& name,
                        std::shared_ptr<BlendTree> tree);
  // Every clip the controller can play, each once.
  std::vector<AnimationClip*> AnimationClips() const;
};

}  // namespace engine
