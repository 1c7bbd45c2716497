/*
 * Builds a controller's parameter, layer and state lists and searches them by name hash. The Add
 * methods append and hash names with Animator::StringToHash, so lookups must use hashes from that
 * same function. States and layers are plain vector elements: a state's index stays valid as more
 * are appended, but references and pointers into the lists may not.
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"

namespace engine {

// The first match wins, so a second state with the same hash is never found; -1 when there is
// none.
int AnimatorControllerLayer::FindState(int nameHash) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

void AnimatorController::AddParameter(const std::string& parameter, AnimatorParameterType type) {
  AnimatorParameter p;
  p.name = parameter;
  p.nameHash = Animator::StringToHash(parameter);
  p.type = type;
  parameters.push_back(p);
}

const AnimatorParameter* AnimatorController::FindParameter(int nameHash) const {
  for (const AnimatorParameter& p : parameters)
    if (p.nameHash == nameHash) return &p;
  return nullptr;
}

AnimatorControllerLayer& AnimatorController::AddLayer(const std::string& layerName, float weight) {
  layers.push_back({});
  layers.back().name = layerName;
  layers.back().defaultWeight = weight;
  return layers.back();
}

int AnimatorController::AddState(AnimatorControllerLayer& layer, const std::string& stateName,
                                 AnimationClip* clip) {
  AnimatorState s;
  s.name = stateName;
  s.nameHash = Animator::StringToHash(stateName);
  s.clip = clip;
  layer.states.push_back(std::move(s));
  return static_cast<int>(layer.states.size()) - 1;
}

// The tree must not be null. Its children are sorted in place, so other holders of the shared tree
// see the new order: thresholds 5, 0, 2 become 0, 2, 5.
int AnimatorController::AddBlendTreeState(AnimatorControllerLayer& layer,
                                          const std::string& stateName,
                                          std::shared_ptr<BlendTree> tree) {
  std::sort(
      tree->children.begin(), tree->children.end(),
      [](const BlendTreeChild& a, const BlendTreeChild& b) { return a.threshold < b.threshold; });
  const int index = AddState(layer, stateName, nullptr);
  layer.states[index].blendTree = std::move(tree);
  return index;
}

std::vector<AnimationClip*> AnimatorController::AnimationClips() const {
  std::vector<AnimationClip*> out;
  // Drops nulls and repeats, keeping the order in which clips are first met.
  auto add = [&](AnimationClip* c) {
    if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  };
  for (const AnimatorControllerLayer& layer : layers)
    for (const AnimatorState& s : layer.states) {
      add(s.clip.get());
      if (s.blendTree)
        for (const BlendTreeChild& child : s.blendTree->children) add(child.clip.get());
    }
  return out;
}

}  // namespace engine
