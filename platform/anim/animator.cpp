/*
 * Runs a layered animation state machine and writes the blended result to the hierarchy. Step
 * advances the layers, lets transitions start, samples the states into poses, lays the upper
 * layers over layer 0, applies the pose and last of all sends the events collected on the way. The
 * runtime data lives in rt_, which EnsureState rebuilds when another controller is in use, so the
 * setters, Play and Step call it first. State times are normalized: 1 is one full pass, and the
 * count runs on past 1.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace engine {
namespace {

// More loops than this in one step fire their events only for the last ones.
constexpr int kMaxLoopsPerStep = 64;

// Turns normalized time into seconds within the clip. For a 2 s clip, 2.25 gives 0.5 s when
// looping and 2 s when not, so a finished one-shot holds its last frame.
double ClipSeconds(const AnimationClip& clip, double normalizedTime, bool loop) {
  const double length = clip.length();
  if (loop) return (normalizedTime - std::floor(normalizedTime)) * length;
  return std::clamp(normalizedTime, 0.0, 1.0) * length;
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
  return Animator::StringToHash(name) == shortNameHash;
}

int Animator::StringToHash(std::string_view name) {
  // FNV-1a: stable across runs, so hashes may be kept in statics and data.
  uint32_t h = 2166136261u;
  // unsigned char keeps bytes above 127 from being sign-extended, which would make the hash depend
  // on the platform's char.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::Fields(FieldVisitor& v) {
  v("runtimeAnimatorController", runtimeAnimatorController);
  v("avatar", avatar);
  v("speed", speed);
  v("applyRootMotion", applyRootMotion);
}

void Animator::OnEnable() { AnimatorSystem::Get().Add(this); }
void Animator::OnDisable() { AnimatorSystem::Get().Remove(this); }

// ---- parameters ------------------------------------------------------------------------------

bool Animator::EnsureState() {
  const AnimatorController* c = controller();
  // Values are reset only when the controller changes, so a parameter set before the first Step
  // survives. rt_.parameters and rt_.layers match the controller's lists index for index, and the
  // lookups rely on that.
  if (rt_.controller != c) {
    rt_.controller = c;
    rt_.bound = false;
    rt_.parameters.clear();
    rt_.layers.clear();
    if (c) {
      for (const AnimatorParameter& p : c->parameters)
        rt_.parameters.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
      rt_.layers.resize(c->layers.size());
      for (size_t i = 0; i < c->layers.size(); ++i)
        rt_.layers[i].weight = c->layers[i].defaultWeight;
    }
  }
  return c != nullptr;
}

void Animator::WarnOnce(int id, const std::string& what) {
  if (std::find(rt_.warned.begin(), rt_.warned.end(), id) != rt_.warned.end()) return;
  rt_.warned.push_back(id);
  Log::Warning("Animator on " + GetName() + ": " + what);
}

// A parameter of another type is still returned, with a warning if asked for; a caller that
// depends on the type must check it, as ConsumeTriggers does.
Animator::ParameterValue* Animator::Parameter(int id, AnimatorParameterType type, bool warn) {
  if (!EnsureState()) return nullptr;
  const auto& params = controller()->parameters;
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].nameHash == id) {
      if (params[i].type != type && warn)
        WarnOnce(id, "parameter '" + params[i].name + "' is of another type");
      return &rt_.parameters[i];
    }
  if (warn) WarnOnce(id, "parameter " + std::to_string(id) + " does not exist");
  return nullptr;
}

const Animator::ParameterValue* Animator::Parameter(int id) const {
  const AnimatorController* c = controller();
  // Unlike the other overload this one never builds state, so until EnsureState has run for this
  // controller the getters report 0 or false.
  if (!c || rt_.controller != c) return nullptr;
  for (size_t i = 0; i < c->parameters.size(); ++i)
    if (c->parameters[i].nameHash == id) return &rt_.parameters[i];
  return nullptr;
}

void Animator::SetFloat(int id, float value) {
  if (ParameterValue* p = Parameter(id, AnimatorParameterType::Float, true)) p->f = value;
}
float Animator::GetFloat(int id) const {
  const ParameterValue* p = Parameter(id);
  return p ? p->f : 0;
}
void Animator::SetBool(int id, bool value) {
  if (ParameterValue* p = Parameter(id, AnimatorParameterType::Bool, true)) p->b = value;
}
bool Animator::GetBool(int id) const {
  const ParameterValue* p = Parameter(id);
  return p && p->b;
}
void Animator::SetInteger(int id, int value) {
  if (ParameterValue* p = Parameter(id, AnimatorParameterType::Int, true)) p->i = value;
}
int Animator::GetInteger(int id) const {
  const ParameterValue* p = Parameter(id);
  return p ? p->i : 0;
}
// A trigger uses the bool slot and stays set until a transition that names it is taken or
// ResetTrigger clears it.
void Animator::SetTrigger(int id) {
  if (ParameterValue* p = Parameter(id, AnimatorParameterType::Trigger, true)) p->b = true;
}
void Animator::ResetTrigger(int id) {
  if (ParameterValue* p = Parameter(id, AnimatorParameterType::Trigger, true)) p->b = false;
}

// ---- states ----------------------------------------------------------------------------------

int Animator::layerCount() const {
  return controller() ? static_cast<int>(controller()->layers.size()) : 0;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(rt_.layers.size())) return 0;
  // Layer 0 is the base pose and counts as full weight, whatever SetLayerWeight stored for it.
  return layer == 0 ? 1 : rt_.layers[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (!EnsureState() || layer < 0 || layer >= static_cast<int>(rt_.layers.size())) return;
  rt_.layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

bool Animator::HasState(int layer, int hash) const {
  const AnimatorController* c = controller();
  return c && layer >= 0 && layer < layerCount() && c->layers[layer].FindState(hash) >= 0;
}

// Jumps to a state without a fade and drops any fade in progress. A negative layer picks the first
// layer that has the state. A NaN time means no restart: a state already playing at 0.4 stays
// there, any other begins at 0.
void Animator::Play(int hash, int layer, float normalizedTime) {
  if (!EnsureState()) {
    WarnOnce(hash, "Play without a controller");
    return;
  }
  const auto& layers = controller()->layers;
  if (layer < 0)
    for (size_t i = 0; i < layers.size() && layer < 0; ++i)
      if (layers[i].FindState(hash) >= 0) layer = static_cast<int>(i);
  const int state = layer >= 0 && layer < layerCount() ? layers[layer].FindState(hash) : -1;
  if (state < 0) {
    WarnOnce(hash, "Play: no state " + std::to_string(hash));
    return;
  }
  LayerState& ls = rt_.layers[layer];
  const bool same = ls.state == state && ls.next < 0;
  ls.time = std::isnan(normalizedTime) ? (same ? ls.time : 0.0) : normalizedTime;
  // fromStart makes the next step include events lying exactly at the start time, which
  // CollectEvents otherwise leaves out.
  ls.fromStart = !(std::isnan(normalizedTime) && same);
  ls.state = state;
  ls.next = -1;
}

// Seconds one pass takes, before the state's speed. A blend tree mixes its two active children:
// 1.0 s and 0.6 s at weight 0.5 give 0.8 s.
float Animator::StateLength(const AnimatorState& s) const {
  if (s.blendTree) {
    int a, b;
    float wb;
    BlendTreeWeights(*s.blendTree, a, b, wb);
    if (a < 0) return 0;
    const auto& kids = s.blendTree->children;
    auto len = [&](int i) {
      const AnimationClip* c = kids[i].clip.get();
      // timeScale shortens the pass, so 2 s at scale 2 counts as 1 s; the lower bound avoids
      // dividing by zero.
      return c ? c->length() / std::max(kids[i].timeScale, 1e-3f) : 0.0f;
    };
    return len(a) + (len(b) - len(a)) * wb;
  }
  return s.clip ? s.clip->length() : 0;
}

bool Animator::StateLoops(const AnimatorState& s) const {
  if (s.blendTree) {
    for (const BlendTreeChild& c : s.blendTree->children)
      if (c.clip && c.clip->loop) return true;
    return false;
  }
  return s.clip && s.clip->loop;
}

// Finds the two children on either side of the parameter and the share of b. With thresholds 0, 2
// and 6, a value of 3 gives a = 1, b = 2 and wb = 0.25. Values beyond either end use that end's
// child alone, and an empty tree gives -1. Thresholds must be ascending; a missing parameter reads
// as 0.
void Animator::BlendTreeWeights(const BlendTree& tree, int& a, int& b, float& wb) const {
  const auto& kids = tree.children;
  a = b = kids.empty() ? -1 : 0;
  wb = 0;
  if (kids.size() < 2) return;
  const ParameterValue* p = Parameter(StringToHash(tree.parameter));
  const float v = p ? p->f : 0;
  if (v <= kids.front().threshold) return;
  if (v >= kids.back().threshold) {
    a = b = static_cast<int>(kids.size()) - 1;
    return;
  }
  for (size_t i = 0; i + 1 < kids.size(); ++i)
    if (v <= kids[i + 1].threshold) {
      a = static_cast<int>(i);
      b = a + 1;
      const float span = kids[b].threshold - kids[a].threshold;
      wb = span > 0 ? (v - kids[a].threshold) / span : 1;
      return;
    }
}

AnimatorStateInfo Animator::Info(const AnimatorControllerLayer& layer, int state,
                                 double time) const {
  AnimatorStateInfo info;
  if (state < 0 || state >= static_cast<int>(layer.states.size())) return info;
  const AnimatorState& s = layer.states[state];
  info.shortNameHash = s.nameHash;
  info.normalizedTime = static_cast<float>(time);
  info.length = StateLength(s);
  info.speed = s.speed;
  info.loop = StateLoops(s);
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  const AnimatorController* c = controller();
  if (!c || layer < 0 || layer >= layerCount()) return {};
  const AnimatorControllerLayer& l = c->layers[layer];
  // Before the first step or Play the layer has no state yet, so the default state at time 0 is
  // reported.
  if (rt_.controller != c || layer >= static_cast<int>(rt_.layers.size()) ||
      rt_.layers[layer].state < 0)
    return Info(l, l.defaultState, 0);
  return Info(l, rt_.layers[layer].state, rt_.layers[layer].time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  const AnimatorController* c = controller();
  // This also establishes that the controller is not null and the layer is in range, so the next
  // line needs no checks.
  if (!IsInTransition(layer)) return {};
  return Info(c->layers[layer], rt_.layers[layer].next, rt_.layers[layer].nextTime);
}

bool Animator::IsInTransition(int layer) const {
  return controller() && rt_.controller == controller() && layer >= 0 &&
         layer < static_cast<int>(rt_.layers.size()) && rt_.layers[layer].next >= 0;
}

Transform* Animator::GetBoneTransform(HumanBone bone) const {
  const int i = static_cast<int>(bone);
  if (!avatar || i < 0 || i >= kHumanBoneCount) return nullptr;
  Ref<Transform>& cached = rt_.bones[i];
  // Looked up on first use and kept until Rebind clears it; a null result is looked up again on
  // the next call.
  if (!cached) cached = avatar->Resolve(transform(), bone);
  return cached.get();
}

// ---- stepping --------------------------------------------------------------------------------

void Animator::Rebind() {
  // Only marks the bindings stale, and the next Step rebuilds them. States, times and parameters
  // are kept.
  rt_.bound = false;
  for (Ref<Transform>& b : rt_.bones) b = nullptr;
}

// All conditions must hold, and an empty list holds. A parameter the controller lacks fails its
// condition whatever the mode.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const ParameterValue* p = Parameter(StringToHash(c.parameter));
    if (!p) return false;
    const AnimatorParameter* def = controller()->FindParameter(StringToHash(c.parameter));
    const float value = def->type == AnimatorParameterType::Int ? static_cast<float>(p->i) : p->f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = p->b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !p->b;
        break;
      case AnimatorConditionMode::Greater:
        ok = value > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = value < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = value == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = value != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (ParameterValue* p =
            Parameter(StringToHash(c.parameter), AnimatorParameterType::Trigger, false)) {
      const AnimatorParameter* def = controller()->FindParameter(StringToHash(c.parameter));
      // Parameter returns other types too, and without this test a plain bool would be switched
      // off by the transition it allowed.
      if (def && def->type == AnimatorParameterType::Trigger) p->b = false;
    }
}

// Takes the first transition in list order that qualifies, so order is priority. before is the
// state's time ahead of this step's advance, needed to see whether an exit time was crossed.
bool Animator::TryTransitions(int index, const std::vector<AnimatorStateTransition>& list,
                              double before, bool anyState) {
  LayerState& ls = rt_.layers[index];
  const AnimatorControllerLayer& layer = controller()->layers[index];
  const AnimatorState& current = layer.states[ls.state];
  const bool loops = StateLoops(current);
  for (const AnimatorStateTransition& t : list) {
    if (t.destination < 0 || t.destination >= static_cast<int>(layer.states.size())) continue;
    if (!t.hasExitTime && t.conditions.empty()) continue;  // would fire every step
    if (anyState && t.destination == ls.state && !t.canTransitionToSelf) continue;
    if (t.hasExitTime && !anyState) {
      const double e = t.exitTime;
      // In a looping state an exit time below 1 comes round on every pass: with e = 0.75, going
      // from 1.7 to 1.8 takes floor(time - e) from 0 to 1. The fromStart part covers a state begun
      // exactly on e, where the floor may not change. Otherwise the exit time is a plain
      // threshold, such as 2.5 for two and a half passes.
      const bool reached = loops && e < 1 ? std::floor(ls.time - e) > std::floor(before - e) ||
                                                (ls.fromStart && ls.time >= e && before <= e)
                                          : ls.time >= e;
      if (!reached) continue;
    }
    if (!ConditionsHold(t)) continue;
    // Spent only after the checks above have passed, so a transition that is not taken leaves its
    // triggers set.
    ConsumeTriggers(t);
    if (t.duration <= 0) {
      ls.state = t.destination;
      ls.time = t.offset;
      ls.fromStart = true;
    } else {
      ls.next = t.destination;
      ls.nextTime = t.offset;
      ls.nextFromStart = true;
      ls.fadeElapsed = 0;
      ls.fadeDuration = t.duration;
    }
    return true;
  }
  return false;
}

// Queues the events passed between two normalized times, for DispatchEvents to send. The interval
// leaves out its start, so an event on the boundary of two steps fires once and not in both.
void Animator::CollectEvents(const AnimatorState& s, double before, double after, bool fromStart) {
  const AnimationClip* clip = s.clip.get();
  if (s.blendTree) {
    int a, b;
    float wb;
    BlendTreeWeights(*s.blendTree, a, b, wb);
    if (a < 0) return;
    // Only the child heard most: two walking clips would double every footstep.
    clip = s.blendTree->children[wb >= 0.5f ? b : a].clip.get();
  }
  if (!clip || clip->events.empty()) return;
  const double length = clip->length();
  if (length <= 0 || after < before) return;
  double lo = before * length, hi = after * length;
  const bool loops = clip->loop;
  auto crossed = [&](double t) { return (t > lo || (fromStart && t >= lo)) && t <= hi; };
  if (!loops) {
    // Time runs on past the end of a one-shot, so the length test keeps out events placed beyond
    // the clip's length.
    for (const AnimationEvent& e : clip->events)
      if (e.time <= length && crossed(e.time))
        rt_.events.push_back({&e, const_cast<AnimationClip*>(clip)});
    return;
  }
  long k0 = static_cast<long>(std::floor(lo / length));
  const long k1 = static_cast<long>(std::floor(hi / length));
  k0 = std::max(k0, k1 - kMaxLoopsPerStep);
  for (long k = k0; k <= k1; ++k)
    for (const AnimationEvent& e : clip->events) {
      // Pass k shifts the events by k whole lengths. For a 2 s clip going from 0.9 to 1.1, lo is
      // 1.8 and hi is 2.2, so an event at 1.9 (k = 0) and then one at 0.1 (k = 1, t = 2.1) are
      // queued.
      const double t = k * length + e.time;
      if (crossed(t)) rt_.events.push_back({&e, const_cast<AnimationClip*>(clip)});
    }
}

void Animator::StepLayer(int index, float delta) {
  LayerState& ls = rt_.layers[index];
  const AnimatorControllerLayer& layer = controller()->layers[index];
  if (layer.states.empty()) return;
  // Without a valid state the layer enters its default one; the clamp covers a default outside the
  // list.
  if (ls.state < 0 || ls.state >= static_cast<int>(layer.states.size())) {
    ls.state = std::clamp(layer.defaultState, 0, static_cast<int>(layer.states.size()) - 1);
    ls.time = 0;
    ls.fromStart = true;
  }
  auto advance = [&](int state, double& time, bool fromStart) {
    const AnimatorState& s = layer.states[state];
    const double length = StateLength(s);
    const double before = time;
    float stateSpeed = s.speed;
    if (!s.speedParameter.empty())
      if (const ParameterValue* p = Parameter(StringToHash(s.speedParameter))) stateSpeed *= p->f;
    // Seconds become passes: 0.1 s at state speed 2 in a 0.5 s state adds 0.4. A negative speed
    // counts as 0, so states never run backwards, and a state of zero length stands still.
    if (length > 0) time += delta * std::max(stateSpeed, 0.0f) / length;
    CollectEvents(s, before, time, fromStart);
    return before;
  };
  const double before = advance(ls.state, ls.time, ls.fromStart);
  // No transition is tested during a fade, so it runs to its end unless Play or a change of
  // controller cuts it short.
  if (ls.next >= 0) {
    advance(ls.next, ls.nextTime, ls.nextFromStart);
    ls.nextFromStart = false;
    ls.fadeElapsed += delta;
    if (ls.fadeElapsed >= ls.fadeDuration) {
      ls.state = ls.next;
      // The incoming state keeps the time it reached during the fade, so its motion goes on
      // without a jump.
      ls.time = ls.nextTime;
      ls.next = -1;
    }
    ls.fromStart = false;
    return;
  }
  // Any-state transitions go first and the state's own are tried only if none was taken, so a
  // layer takes at most one per step.
  if (!TryTransitions(index, layer.anyStateTransitions, before, true))
    TryTransitions(index, layer.states[ls.state].transitions, before, false);
  if (ls.next < 0 && ls.time != before) ls.fromStart = ls.fromStart && false;
  if (ls.next >= 0) ls.fromStart = false;
}

void Animator::SampleState(const AnimatorState& s, double normalizedTime, Pose& pose) {
  ClipBindings& b = rt_.bindings;
  // Starting from rest keeps values of the previously sampled state out of channels this one does
  // not key.
  b.ResetToRest(pose);
  auto sample = [&](const AnimationClip* clip, Pose& into) {
    if (clip)
      b.Sample(b.ClipIndex(clip),
               static_cast<float>(ClipSeconds(*clip, normalizedTime, clip->loop)), into);
  };
  if (!s.blendTree) {
    sample(s.clip.get(), pose);
    return;
  }
  int ia, ib;
  float wb;
  BlendTreeWeights(*s.blendTree, ia, ib, wb);
  if (ia < 0) return;
  // Both children are read at the same normalized time, which keeps a walk and a run in stride
  // although their lengths differ.
  sample(s.blendTree->children[ia].clip.get(), pose);
  if (ib != ia && wb > 0) {
    // The second child needs scratch2 because Step passes rt_.scratch as pose for the incoming
    // state of a fade.
    b.ResetToRest(rt_.scratch2);
    sample(s.blendTree->children[ib].clip.get(), rt_.scratch2);
    ClipBindings::Blend(pose, rt_.scratch2, wb);
  }
}

void Animator::Step(float dt) {
  if (!EnsureState()) return;
  const AnimatorController* c = controller();
  if (!rt_.bound) {
    rt_.bindings = ClipBindings();
    for (AnimationClip* clip : c->AnimationClips()) rt_.bindings.AddClip(clip, transform());
    rt_.bindings.ResetToRest(rt_.pose);
    // No state has index -1, so the first ApplyRootMotion after binding only records the root and
    // moves nothing.
    rt_.lastRootState = -1;
    rt_.bound = true;
  }
  const float delta = std::max(dt * speed, 0.0f);
  // All layers advance before any is sampled. They go in index order, so a trigger spent by a
  // lower layer is already gone for those above.
  for (int i = 0; i < layerCount(); ++i) StepLayer(i, delta);

  ClipBindings& b = rt_.bindings;
  b.ResetToRest(rt_.pose);
  for (int i = 0; i < layerCount(); ++i) {
    const LayerState& ls = rt_.layers[i];
    const AnimatorControllerLayer& layer = c->layers[i];
    if (ls.state < 0) continue;
    // Layer 0 writes straight into the final pose; an upper layer needs its own, to be mixed in by
    // weight.
    Pose& target = i == 0 ? rt_.pose : rt_.layerPose;
    SampleState(layer.states[ls.state], ls.time, target);
    if (ls.next >= 0) {
      SampleState(layer.states[ls.next], ls.nextTime, rt_.scratch);
      ClipBindings::Blend(target, rt_.scratch,
                          ls.fadeDuration > 0 ? ls.fadeElapsed / ls.fadeDuration : 1);
    }
    // A layer at weight 0 has still advanced and queued its events; only its pose is left out.
    if (i == 0 || ls.weight <= 0) continue;
    // An upper layer overrides only what its own clips move.
    for (int s : {ls.state, ls.next}) {
      if (s < 0) continue;
      const AnimatorState& st = layer.states[s];
      if (st.clip)
        b.BlendClipTracks(rt_.pose, rt_.layerPose, ls.weight, b.ClipIndex(st.clip.get()));
      if (st.blendTree)
        for (const BlendTreeChild& child : st.blendTree->children)
          b.BlendClipTracks(rt_.pose, rt_.layerPose, ls.weight, b.ClipIndex(child.clip.get()));
    }
  }
  if (applyRootMotion) ApplyRootMotion();
  b.Apply(rt_.pose, /*writeRoot=*/false);
  for (LayerState& ls : rt_.layers) ls.fromStart = false;
  // Comes last, when the pose is applied and the layers are no longer being read, so a handler may
  // call Play.
  DispatchEvents();
}

// Moves the object by the change of the root track since the last step, turned by its local
// rotation. A root going from 1.2 to 1.5 along its forward axis moves the object 0.3 the way it
// faces.
void Animator::ApplyRootMotion() {
  const int root = rt_.bindings.rootTrack();
  if (root < 0 || rt_.layers.empty()) return;
  const Vector3 now = rt_.pose.position[root];
  const LayerState& base = rt_.layers[0];
  // Only within one pass of one state: a restart or a loop's wrap is not a step.
  const bool continuous = base.state == rt_.lastRootState &&
                          std::floor(base.time) == std::floor(rt_.lastRootTime) && base.next < 0;
  if (continuous) {
    Transform* t = transform();
    t->SetLocalPosition(t->localPosition() + t->localRotation() * (now - rt_.lastRoot));
  }
  // Recorded even when nothing was moved, so the step after a loop's wrap is measured from the new
  // pass and not from the end of the old one.
  rt_.lastRoot = now;
  rt_.lastRootState = base.state;
  rt_.lastRootTime = base.time;
}

void Animator::DispatchEvents() {
  if (rt_.events.empty()) return;
  std::vector<PendingEvent> events;
  // The queue is swapped out first, so events queued while a handler runs cannot disturb this
  // loop.
  events.swap(rt_.events);
  for (const PendingEvent& pending : events) {
    // A handler may destroy the object, so this is checked again before each event.
    if (!pending.clip || !engine::IsAlive(gameObject())) continue;
    const AnimationEvent& e = *pending.event;
    if (!gameObject()->SendMessage(e.functionName, MessageArg(e.intParameter)))
      WarnOnce(StringToHash(e.functionName), "event '" + e.functionName + "' has no receiver");
  }
}

}  // namespace engine
