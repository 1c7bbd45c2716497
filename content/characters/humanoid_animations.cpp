/*
 * Builds the humanoid's clips, avatar and animator controller in code. Each clip is a short list
 * of poses in time: helpers such as Stride, Arms and BentKnees make lists of bone turns, and
 * MakeClip fills the gaps and writes the curves. Build picks the clip for a state name, ClipStates
 * lists the names, and BuildController loads the clips by name and wires them into states and
 * transitions. The name ties these together, so a new clip needs an entry in the list and a branch
 * in Build.
 */
#include "content/characters/humanoid_animations.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "character/animation_event_receiver.h"
#include "character/ik_driver_animate_proxy.h"
#include "character/tps_controller.h"
#include "content/characters/humanoid_rig.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/avatar.h"
#include "platform/assets/resources.h"

namespace tervane::content {
namespace {

using engine::AnimationClip;
using engine::HumanBone;
using engine::Vector3;
using B = HumanBone;

// The component whose weights the entry clip drives.
constexpr const char* kIKProxyType = IKDriverAnimateProxy::StaticTypeName();

// A bone's turn from the T-pose, in degrees (the engine's Euler order). For the arms: z lowers the
// left arm (raises the right), y swings the left arm forward (the right one back); for the legs x
// swings the leg back and bends the knee.
struct Turn {
  HumanBone bone;
  Vector3 euler;
};
// One pose of a clip. A bone left out of turns goes to the stance, or to zero if the stance does
// not set it; it does not keep its value from the previous key.
struct Key {
  float time;
  std::vector<Turn> turns;
  Vector3 hips{0, 0, 0};  // offset of the hips from their rest position
};

// The right side's turn that mirrors a left-side one.
Vector3 Mirror(const Vector3& e) { return {e.x, -e.y, -e.z}; }
// Derives the right side from the left: {0, 0, 74} becomes {0, 0, -74}, while a pure x turn is the
// same on both sides.
void Both(std::vector<Turn>& turns, HumanBone left, HumanBone right, const Vector3& leftEuler) {
  turns.push_back({left, leftEuler});
  turns.push_back({right, Mirror(leftEuler)});
}
// Arms hanging relaxed at the sides; every clip starts from this unless it says otherwise.
std::vector<Turn> Stance() {
  std::vector<Turn> t;
  Both(t, B::LeftUpperArm, B::RightUpperArm, {0, 0, 74});
  Both(t, B::LeftLowerArm, B::RightLowerArm, {0, 12, 0});
  return t;
}

// The name a clip is registered and loaded under: Idle becomes Humanoid_Idle.
std::string ClipName(const char* state) { return std::string("Humanoid_") + state; }

// The keys must not be empty and must be in rising time order, as the last one sets the clip's
// length. A looping clip also has to end on the pose it began with, or it jumps at the seam.
std::unique_ptr<engine::ScriptableObject> MakeClip(const char* name, bool loop,
                                                   const std::vector<Key>& keys,
                                                   bool stance = true) {
  auto clip = std::make_unique<AnimationClip>();
  clip->name = ClipName(name);
  clip->loop = loop;
  // The hips keys are offsets from the rest position, so characters of different builds can share
  // the same clips.
  clip->additivePositions = true;
  // Every bone any key turns gets keys at every time: the stance where a key is silent.
  std::map<HumanBone, Vector3> base;
  if (stance)
    for (const Turn& t : Stance()) base[t.bone] = t.euler;
  std::map<HumanBone, std::vector<Vector3>> values;
  std::vector<float> times;
  for (const Key& k : keys) times.push_back(k.time);
  std::vector<HumanBone> bones;
  for (const auto& [bone, e] : base) bones.push_back(bone);
  // Adds the bones that some key turns beyond those of the stance, once each. A bone that neither
  // a key nor the stance turns gets no curve.
  for (const Key& k : keys)
    for (const Turn& t : k.turns)
      if (std::find(bones.begin(), bones.end(), t.bone) == bones.end()) bones.push_back(t.bone);
  for (HumanBone bone : bones) {
    std::vector<Vector3> v;
    for (const Key& k : keys) {
      // In the open-door clip the spine is turned 8 degrees at 0.4 and silent at 0.9, so it is
      // back at 0 there; the left upper arm, silent at 1.7, returns to the stance's 74.
      Vector3 e = base.count(bone) ? base[bone] : Vector3(0);
      // Runs to the end of the list, so a later turn of the same bone replaces an earlier one.
      for (const Turn& t : k.turns)
        if (t.bone == bone) e = t.euler;
      v.push_back(e);
    }
    clip->SetEulerKeys(BonePath(bone), times, v);
  }
  // Position keys are written only if some key moves the hips; otherwise the clip leaves their
  // position alone. Once one does, the zero offsets are written too, so that there is one value
  // for each time.
  bool movesHips = false;
  std::vector<Vector3> hips;
  for (const Key& k : keys) {
    hips.push_back(k.hips);
    movesHips = movesHips || k.hips != Vector3(0);
  }
  if (movesHips) clip->SetPositionKeys(BonePath(B::Hips), times, hips);
  clip->SetLength(keys.back().time);
  return clip;
}

// A stride: at `time` the left leg is forward by `swing` degrees and the right arm swings with it.
Key Stride(float time, bool leftForward, float swing, float knee, float armSwing, float elbow,
           float lean, float bob) {
  Key k{time, {}, {0, bob, 0}};
  // The sign flips the whole stride. For Walk (swing 24) at time 0 it is 1: the left thigh turns
  // -24, which is forward, and the right thigh 19.2, which is back.
  const float s = leftForward ? 1.0f : -1.0f;
  k.turns.push_back({B::LeftUpperLeg, {-swing * s, 0, 0}});
  k.turns.push_back({B::RightUpperLeg, {swing * s * 0.8f, 0, 0}});
  // The front knee stays nearly straight at 5 degrees while the rear one takes the bend passed in.
  k.turns.push_back({B::LeftLowerLeg, {leftForward ? 5.0f : knee, 0, 0}});
  k.turns.push_back({B::RightLowerLeg, {leftForward ? knee : 5.0f, 0, 0}});
  // The arms swing against the legs: left arm back while the left leg is forward.
  k.turns.push_back({B::LeftUpperArm, {0, -armSwing * s, 74}});
  // Not mirrored: the same y turn moves the two arms in opposite directions, which makes them
  // alternate. With an armSwing of 18 and the left leg forward, the left arm goes back and the
  // right arm forward.
  k.turns.push_back({B::RightUpperArm, {0, -armSwing * s, -74}});
  Both(k.turns, B::LeftLowerArm, B::RightLowerArm, {0, elbow, 0});
  k.turns.push_back({B::Spine, {lean, 0, 0}});
  return k;
}
Key Passing(float time, bool leftLifted, float knee, float elbow, float lean, float bob) {
  // The pose between two strides. Only the lifted leg is turned, so the standing leg falls back to
  // straight and the upper arms to the stance. The bob raises the hips here, while Gait keeps them
  // at 0 in its strides.
  Key k{time, {}, {0, bob, 0}};
  k.turns.push_back({leftLifted ? B::LeftLowerLeg : B::RightLowerLeg, {knee, 0, 0}});
  k.turns.push_back({leftLifted ? B::LeftUpperLeg : B::RightUpperLeg, {-10, 0, 0}});
  Both(k.turns, B::LeftLowerArm, B::RightLowerArm, {0, elbow, 0});
  k.turns.push_back({B::Spine, {lean, 0, 0}});
  return k;
}
std::vector<Key> Gait(float period, float swing, float knee, float armSwing, float elbow,
                      float lean, float bob) {
  // One cycle is two steps. For Walk, with a period of 1, the strides fall at 0, 0.5 and 1 and the
  // passing poses at 0.25 and 0.75. The leg lifted in between is the one that was behind. The rear
  // knee bends 0.4 of the full amount in a stride, 16 of 40 degrees for Walk, and the last key
  // repeats the first so the loop closes.
  const float q = period / 4;
  return {Stride(0, true, swing, knee * 0.4f, armSwing, elbow, lean, 0),
          Passing(q, false, knee, elbow, lean, bob),
          Stride(2 * q, false, swing, knee * 0.4f, armSwing, elbow, lean, 0),
          Passing(3 * q, true, knee, elbow, lean, bob),
          Stride(period, true, swing, knee * 0.4f, armSwing, elbow, lean, 0)};
}

// Arms given as left-side turns of the upper and lower arm, mirrored for the right.
std::vector<Turn> Arms(const Vector3& upper, const Vector3& lower) {
  std::vector<Turn> t;
  Both(t, B::LeftUpperArm, B::RightUpperArm, upper);
  Both(t, B::LeftLowerArm, B::RightLowerArm, lower);
  return t;
}
// Where both lists turn the same bone, b wins, because MakeClip keeps the last turn it meets.
std::vector<Turn> With(std::vector<Turn> a, const std::vector<Turn>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Turn> BentKnees(float bend) {
  std::vector<Turn> t;
  // The thigh goes forward by bend and the knee folds back by twice that, so BentKnees(20) leaves
  // the shin leaning back by 20 and the feet roughly below the hips. It does not lower the body;
  // the key's hips offset does that.
  Both(t, B::LeftUpperLeg, B::RightUpperLeg, {-bend, 0, 0});
  Both(t, B::LeftLowerLeg, B::RightLowerLeg, {2 * bend, 0, 0});
  return t;
}

// The state is a std::string, so == compares the text; between two plain character pointers it
// would compare addresses.
std::unique_ptr<engine::ScriptableObject> Build(const std::string& state) {
  if (state == "Idle")
    return MakeClip("Idle", true,
                    {{0, {{B::Spine, {2, 0, 0}}, {B::Head, {0, 0, 0}}}},
                     {1.5f,
                      With({{B::Spine, {4, 0, 0}}, {B::Chest, {-2, 0, 0}}, {B::Head, {3, 12, 0}}},
                           Arms({0, 0, 70}, {0, 15, 0})),
                      {0, -0.012f, 0}},
                     {3, {{B::Spine, {2, 0, 0}}, {B::Head, {0, 0, 0}}}}});
  if (state == "Walk") return MakeClip("Walk", true, Gait(1.0f, 24, 40, 18, 15, 3, 0.035f));
  if (state == "Run") return MakeClip("Run", true, Gait(0.64f, 42, 95, 38, 85, 14, 0.07f));
  if (state == kTPoseState) {
    std::vector<Turn> rest;
    for (HumanBone b : RigBones()) rest.push_back({b, {0, 0, 0}});
    // Two equal keys a second apart give the pose a duration; a single key at 0 would make the
    // clip zero seconds long.
    return MakeClip(kTPoseState, true, {{0, rest}, {1, rest}}, false);
  }
  if (state == "FallFlail")
    return MakeClip("FallFlail", true,
                    {{0, With(Arms({0, 20, -25}, {0, 30, 0}), BentKnees(20))},
                     {0.4f, With(With(Arms({0, -10, 15}, {0, 10, 0}), BentKnees(35)),
                                 {{B::Spine, {-12, 0, 0}}})},
                     {0.8f, With(Arms({0, 20, -25}, {0, 30, 0}), BentKnees(20))}});
  if (state == "FallCurl") {
    auto curl = With(With(Arms({0, 60, 55}, {0, 70, 0}), BentKnees(55)),
                     {{B::Spine, {30, 0, 0}}, {B::Head, {20, 0, 0}}});
    return MakeClip("FallCurl", true, {{0, curl}, {1, curl}});
  }
  if (state == kOpenDoorState) {
    // Reach for the handle with the left hand, pull the door open as the body turns with it.
    auto clip = MakeClip(
        kOpenDoorState, false,
        {{0, {}},
         {0.4f,
          {{B::LeftUpperArm, {0, 70, 25}}, {B::LeftLowerArm, {0, 20, 0}}, {B::Spine, {8, 0, 0}}}},
         {0.9f,
          {{B::LeftUpperArm, {0, 45, 15}}, {B::LeftLowerArm, {0, 35, 0}}, {B::Hips, {0, -20, 0}}}},
         {1.3f,
          {{B::LeftUpperArm, {0, 15, 20}}, {B::LeftLowerArm, {0, 25, 0}}, {B::Hips, {0, -35, 0}}}},
         {1.7f, {{B::Hips, {0, -35, 0}}}}});
    // MakeClip returns its AnimationClip as the base type, so the cast is valid. This pointer only
    // borrows the clip, which the unique_ptr still owns.
    auto* c = static_cast<AnimationClip*>(clip.get());
    c->AddEvent({0.45f, AnimationEventReceiver::kOpenDoorEvent, 0});  // the door follows the hand
    c->AddEvent({1.35f, AnimationEventReceiver::kOpenDoorEvent, 1});  // and stays
    // The weight reaches its peak at 0.35, before the first door event at 0.45, holds until the
    // second at 1.35, and is back to 0 when the clip ends at 1.7.
    auto weight = [](float peak) {
      return engine::AnimationCurve(
          {{0, 0, 0, 0}, {0.35f, peak, 0, 0}, {1.35f, peak, 0, 0}, {1.7f, 0, 0, 0}});
    };
    // The driven fields are named by strings, so the compiler does not notice if one is renamed in
    // the component.
    c->SetFloatCurve("", kIKProxyType, "weightDriveLeftArm", weight(1));
    c->SetFloatCurve("", kIKProxyType, "weightDoorSpine", weight(0.5f));
    return clip;
  }
  if (state == kEnterCarState) {
    // Step in with the right leg, sit, pull the door shut, hands to the wheel.
    auto seated =
        With(With(Arms({0, 60, 40}, {0, 20, 0}), BentKnees(80)), {{B::Hips, {0, -90, 0}}});
    // Starts at the hips turn of -35 where the open-door clip ends, so the two join without a
    // jump. The body is seated by 1.1 and holds that pose until 1.8 while the door and the hands
    // are dealt with.
    auto clip = MakeClip(
        kEnterCarState, false,
        {{0, {{B::Hips, {0, -35, 0}}}},
         {0.5f,
          {{B::Hips, {0, -55, 0}}, {B::RightUpperLeg, {-60, 0, 0}}, {B::RightLowerLeg, {60, 0, 0}}},
          {0, 0.05f, 0}},
         {1.1f, seated, {0, -0.42f, 0.05f}},
         {1.8f, seated, {0, -0.42f, 0.05f}}});
    auto* c = static_cast<AnimationClip*>(clip.get());
    c->AddEvent({1.25f, AnimationEventReceiver::kCloseDoorEvent, 0});
    c->AddEvent({1.75f, AnimationEventReceiver::kEnterCarDoneEvent, 0});
    // Full from 1.1, the moment the pose is seated, to the end of the clip.
    c->SetFloatCurve("", kIKProxyType, "weightDriveHips",
                     engine::AnimationCurve({{0, 0, 0, 0}, {1.1f, 1, 0, 0}, {1.8f, 1, 0, 0}}));
    // Peaks at 1.25, just when the close-door event fires, and is gone by 1.6.
    c->SetFloatCurve("", kIKProxyType, "weightDoorLeftArm",
                     engine::AnimationCurve({{0.9f, 0, 0, 0}, {1.25f, 1, 0, 0}, {1.6f, 0, 0, 0}}));
    c->SetFloatCurve("", kIKProxyType, "weightDriveRightArm",
                     engine::AnimationCurve({{1.2f, 0, 0, 0}, {1.8f, 1, 0, 0}}));
    return clip;
  }
  if (state == kExitCarState) {
    auto seated =
        With(With(Arms({0, 60, 40}, {0, 20, 0}), BentKnees(80)), {{B::Hips, {0, -90, 0}}});
    // Begins in the pose and offset that the enter-car clip ends on, then puts the left leg out.
    // The last key is empty, so the arms return to the stance and the hips and legs to zero.
    auto clip = MakeClip(
        kExitCarState, false,
        {{0, seated, {0, -0.42f, 0.05f}},
         {0.6f,
          {{B::Hips, {0, -45, 0}}, {B::LeftUpperLeg, {-50, 0, 0}}, {B::LeftLowerLeg, {50, 0, 0}}},
          {0, -0.15f, 0}},
         {1.5f, {}}});
    static_cast<AnimationClip*>(clip.get())
        ->AddEvent({1.45f, AnimationEventReceiver::kExitCarDoneEvent, 0});
    return clip;
  }
  // The dances: loops whose moves read at a distance.
  if (state == "YmcaDance") {
    const auto bounce = BentKnees(10);
    // Repeating the arms holds each letter for 0.8 seconds, and 0.2 seconds lead to the next; only
    // the knees and the hips' height change during a hold. The C is not symmetrical, so its arms
    // are listed one by one instead of through Arms.
    return MakeClip("YmcaDance", true,
                    {{0, With(Arms({0, 0, -50}, {0, 0, 0}), bounce)},  // Y
                     {0.8f, With(Arms({0, 0, -50}, {0, 0, 0}), {})},
                     {1.0f, With(Arms({0, 10, -55}, {0, 0, -115}), bounce), {0, -0.04f, 0}},  // M
                     {1.8f, Arms({0, 10, -55}, {0, 0, -115})},
                     {2.0f, With({{B::LeftUpperArm, {0, 0, -65}},
                                  {B::LeftLowerArm, {0, 0, -40}},
                                  {B::RightUpperArm, {0, 0, 10}},
                                  {B::RightLowerArm, {0, 0, -45}},
                                  {B::Spine, {0, 0, 10}}},
                                 bounce)},  // C
                     {2.8f,
                      {{B::LeftUpperArm, {0, 0, -65}},
                       {B::LeftLowerArm, {0, 0, -40}},
                       {B::RightUpperArm, {0, 0, 10}},
                       {B::RightLowerArm, {0, 0, -45}},
                       {B::Spine, {0, 0, 10}}}},
                     {3.0f, With(Arms({0, 0, -72}, {0, 0, -25}), bounce), {0, -0.04f, 0}},  // A
                     {3.8f, Arms({0, 0, -72}, {0, 0, -25})},
                     {4.0f, With(Arms({0, 0, -50}, {0, 0, 0}), bounce)}});
  }
  if (state == "Victory") {
    auto down = With({{B::RightUpperArm, {0, 0, 80}},
                      {B::RightLowerArm, {0, 0, 70}},
                      {B::LeftUpperArm, {0, -30, 60}},
                      {B::LeftLowerArm, {0, 100, 0}}},
                     BentKnees(15));
    // A positive z raises the right arm, so it goes from 80 to 95 while its elbow opens from 70 to
    // 5. No leg is named here, so the knees straighten on the jump.
    auto up = std::vector<Turn>{{B::RightUpperArm, {0, 0, 95}},
                                {B::RightLowerArm, {0, 0, 5}},
                                {B::LeftUpperArm, {0, -30, 60}},
                                {B::LeftLowerArm, {0, 100, 0}},
                                {B::Head, {-15, 0, 0}}};
    return MakeClip("Victory", true,
                    {{0, down, {0, -0.06f, 0}},
                     {0.35f, up, {0, 0.14f, 0}},
                     {0.7f, down, {0, -0.06f, 0}},
                     {1.05f, up, {0, 0.14f, 0}},
                     {1.4f, down, {0, -0.06f, 0}}});
  }
  if (state == "SnakeHipHopDance") {
    // s leans the dancer from one side (1) to the other (-1). At 1 the left arm is lowered to 70
    // with its elbow at 10, while the right is at -20 with its elbow at -70; at -1 they swap. The
    // rolls from hips to head nearly cancel (10 - 14 - 8 + 10 = -2), so the head stays almost
    // upright.
    auto side = [](float s) {
      return With(With({{B::Hips, {0, 0, 10 * s}},
                        {B::Spine, {0, 0, -14 * s}},
                        {B::Chest, {0, 0, -8 * s}},
                        {B::Head, {0, 0, 10 * s}},
                        {B::LeftUpperArm, {0, 20, 45 + 25 * s}},
                        {B::LeftLowerArm, {0, 40 - 30 * s, 0}},
                        {B::RightUpperArm, {0, -20, -45 + 25 * s}},
                        {B::RightLowerArm, {0, -40 - 30 * s, 0}}},
                       BentKnees(18)),
                  {});
    };
    return MakeClip("SnakeHipHopDance", true,
                    {{0, side(1), {0.08f, -0.05f, 0}},
                     {0.5f, side(0), {0, -0.02f, 0}},
                     {1.0f, side(-1), {-0.08f, -0.05f, 0}},
                     {1.5f, side(0), {0, -0.02f, 0}},
                     {2.0f, side(1), {0.08f, -0.05f, 0}}});
  }
  if (state == "ChickenDance") {
    // The first argument is how far the upper arms are lowered: at 80 they lie near the sides, at
    // 15 they stick out almost level.
    auto flap = [](float open, float peck) {
      return With(With(Arms({0, -35, open}, {0, 115, 0}), BentKnees(32)),
                  {{B::Spine, {22, 0, 0}}, {B::Head, {peck, 0, 0}}});
    };
    // Two quick flaps, a pause from 0.6 to 1.2, then a third flap.
    return MakeClip("ChickenDance", true,
                    {{0, flap(80, -10), {0, -0.1f, 0}},
                     {0.15f, flap(15, 15), {0, -0.06f, 0}},
                     {0.3f, flap(80, -10), {0, -0.1f, 0}},
                     {0.45f, flap(15, 15), {0, -0.06f, 0}},
                     {0.6f, flap(80, -10), {0, -0.1f, 0}},
                     {1.2f, flap(80, 5), {0, -0.12f, 0}},
                     {1.35f, flap(15, 15), {0, -0.06f, 0}},
                     {1.5f, flap(80, -10), {0, -0.1f, 0}}});
  }
  if (state == "Happy") {
    // The tilt doubles as a switch: exactly 0 means the hop, while 12 and -12 are the landings
    // with the head to one side.
    auto open = [](float tilt) {
      const float raise = tilt == 0 ? -55.0f : -20.0f;  // arms fly up on every hop
      return With(Arms({0, 15, raise}, {0, 20, 0}),
                  {{B::Head, {0, 0, tilt}}, {B::Spine, {-5, 0, 0}}});
    };
    return MakeClip("Happy", true,
                    {{0, With(open(12), BentKnees(12)), {0, -0.04f, 0}},
                     {0.3f, open(0), {0, 0.06f, 0}},
                     {0.6f, With(open(-12), BentKnees(12)), {0, -0.04f, 0}},
                     {0.9f, open(0), {0, 0.06f, 0}},
                     {1.2f, With(open(12), BentKnees(12)), {0, -0.04f, 0}}});
  }
  if (state == "Excited") {
    // The raised arms swing between 10 in the crouch and -10 in the jump. The jump keys name no
    // leg turns, so the legs straighten as the hips rise from -0.12 to 0.22.
    auto up = [](float shake) { return Arms({0, shake, -80}, {0, 0, -10}); };
    return MakeClip("Excited", true,
                    {{0, With(up(10), BentKnees(30)), {0, -0.12f, 0}},
                     {0.2f, up(-10), {0, 0.22f, 0}},
                     {0.4f, With(up(10), BentKnees(30)), {0, -0.12f, 0}},
                     {0.6f, up(-10), {0, 0.22f, 0}},
                     {0.8f, With(up(10), BentKnees(30)), {0, -0.12f, 0}}});
  }
  if (state == "Clapping") {
    // At 0 the upper arms point forward by 45 degrees; at 1 by 77, and the mirrored arms bring the
    // hands together. One clap takes 0.3 seconds.
    auto hands = [](float together) {
      return Arms({0, 45 + 32 * together, 35 - 10 * together}, {0, 65, 0});
    };
    return MakeClip(
        "Clapping", true,
        {{0, hands(0)}, {0.15f, hands(1)}, {0.3f, hands(0)}, {0.45f, hands(1)}, {0.6f, hands(0)}});
  }
  if (state == "Cheering") {
    // At 1 the upper arms are at z -93, about straight up; at -1 they open to -57 and the elbows
    // bend the other way.
    auto wave = [](float s) {
      return With(Arms({0, 10 * s, -75 - 18 * s}, {0, 0, -15 * s}), {{B::Head, {-12, 0, 0}}});
    };
    return MakeClip("Cheering", true,
                    {{0, wave(1), {0, 0.03f, 0}},
                     {0.375f, With(wave(-1), BentKnees(12)), {0, -0.04f, 0}},
                     {0.75f, wave(1), {0, 0.03f, 0}},
                     {1.125f, With(wave(-1), BentKnees(12)), {0, -0.04f, 0}},
                     {1.5f, wave(1), {0, 0.03f, 0}}});
  }
  // An unknown name gives null, so each name in ClipStates, the dances included, needs its own
  // branch above.
  return nullptr;
}

const std::vector<const char*>& ClipStates() {
  static const std::vector<const char*> states = [] {
    std::vector<const char*> s = {"Idle",         "Walk",         "Run",
                                  kTPoseState,    "FallFlail",    "FallCurl",
                                  kOpenDoorState, kEnterCarState, kExitCarState};
    for (const char* d : kDanceStates) s.push_back(d);
    return s;
  }();
  return states;
}

// Goes through the resources and does not call Build itself, so the clips have to be registered
// before the controller is built.
AnimationClip* Clip(const char* state) {
  return engine::Resources::Load<AnimationClip>(ClipName(state));
}

std::unique_ptr<engine::ScriptableObject> BuildAvatar() {
  auto avatar = std::make_unique<engine::Avatar>();
  avatar->name = kHumanoidAvatarName;
  // The same BonePath names the bones in the clips' curves, so the avatar and the clips agree on
  // where each bone is.
  for (HumanBone bone : RigBones()) avatar->SetBone(bone, BonePath(bone));
  return avatar;
}

// Takes the index of the target state. Each caller adds either a condition or an exit time, which
// is what lets the transition start.
engine::AnimatorStateTransition To(int destination, float duration) {
  engine::AnimatorStateTransition t;
  t.destination = destination;
  t.duration = duration;
  return t;
}

std::unique_ptr<engine::ScriptableObject> BuildController() {
  using engine::AnimatorConditionMode;
  using engine::AnimatorParameterType;
  auto c = std::make_unique<engine::AnimatorController>();
  c->name = kHumanoidControllerName;
  c->AddParameter(TPSController::kSpeedParameter, AnimatorParameterType::Float);
  c->AddParameter(TPSController::kMotionSpeedParameter, AnimatorParameterType::Float);
  // This reaches the motion speed parameter just added, so it must stay directly after that call.
  // With a default of 1 the move state runs at its normal rate until code sets another.
  c->parameters.back().defaultFloat = 1;
  c->AddParameter(kFallBlendParameter, AnimatorParameterType::Float);
  c->AddParameter(TPSController::kFallParameter, AnimatorParameterType::Bool);
  c->AddParameter(kEnterCarTrigger, AnimatorParameterType::Trigger);
  c->AddParameter(kExitCarTrigger, AnimatorParameterType::Trigger);

  engine::AnimatorControllerLayer& base = c->AddLayer("Base Layer");
  auto move = std::make_shared<engine::BlendTree>();
  move->parameter = TPSController::kSpeedParameter;
  // The thresholds are speeds, so the speed parameter must be in the same units as kWalkSpeed and
  // kRunSpeed. A value between two thresholds mixes the clips on either side.
  move->children = {
      {Clip("Idle"), 0, 1}, {Clip("Walk"), kWalkSpeed, 1}, {Clip("Run"), kRunSpeed, 1}};
  const int moveState = c->AddBlendTreeState(base, kMoveState, move);
  base.states[moveState].speedParameter = TPSController::kMotionSpeedParameter;
  base.defaultState = moveState;
  // No transition leads to this state or to the dances below; they are reached by playing them by
  // name, as CharacterShowcaseDancer does with the dances.
  c->AddState(base, kTPoseState, Clip(kTPoseState));
  auto fall = std::make_shared<engine::BlendTree>();
  fall->parameter = kFallBlendParameter;
  fall->children = {{Clip("FallFlail"), 0, 1}, {Clip("FallCurl"), 1, 1}};
  const int fallState = c->AddBlendTreeState(base, kFallState, fall);
  const int openDoor = c->AddState(base, kOpenDoorState, Clip(kOpenDoorState));
  const int enterCar = c->AddState(base, kEnterCarState, Clip(kEnterCarState));
  const int exitCar = c->AddState(base, kExitCarState, Clip(kExitCarState));
  for (const char* dance : kDanceStates) c->AddState(base, dance, Clip(dance));

  // Getting in takes two states: the trigger opens the door from any state, and the enter-car
  // state follows once that clip has run. The enter-car state has no transition of its own; the
  // any-state exit trigger is what leads out to the exit clip.
  auto enter = To(openDoor, 0.2f);
  enter.conditions = {{AnimatorConditionMode::If, kEnterCarTrigger, 0}};
  base.anyStateTransitions.push_back(enter);
  auto exit = To(exitCar, 0.1f);
  exit.conditions = {{AnimatorConditionMode::If, kExitCarTrigger, 0}};
  base.anyStateTransitions.push_back(exit);
  auto toFall = To(fallState, 0.15f);
  toFall.conditions = {{AnimatorConditionMode::If, TPSController::kFallParameter, 0}};
  // The fall state is entered from the move state alone, so the fall flag does not cut into the
  // car clips or a dance.
  base.states[moveState].transitions.push_back(toFall);
  auto upAgain = To(moveState, 0.3f);
  upAgain.conditions = {{AnimatorConditionMode::IfNot, TPSController::kFallParameter, 0}};
  base.states[fallState].transitions.push_back(upAgain);
  auto seat = To(enterCar, 0.15f);
  // There is no condition here, so the exit time alone moves the character on from the door to the
  // seat.
  seat.hasExitTime = true;
  base.states[openDoor].transitions.push_back(seat);
  auto stand = To(moveState, 0.25f);
  stand.hasExitTime = true;
  base.states[exitCar].transitions.push_back(stand);
  return c;
}

}  // namespace

const std::vector<const char*>& HumanoidClipNames() {
  static const std::vector<const char*> names = [] {
    // The strings are static because the returned pointers refer to their text. All of them are
    // added before the first c_str() is taken, since growing the vector can move the strings and
    // leave earlier pointers dangling.
    static std::vector<std::string> owned;
    for (const char* s : ClipStates()) owned.push_back(ClipName(s));
    std::vector<const char*> n;
    for (const std::string& s : owned) n.push_back(s.c_str());
    return n;
  }();
  return names;
}

void RegisterHumanoidAnimations() {
  for (const char* state : ClipStates()) {
    // The builder captures this copy by value, so it does not depend on the loop variable when it
    // runs.
    std::string s = state;
    engine::Resources::RegisterAsset(ClipName(state), [s] { return Build(s); });
  }
  engine::Resources::RegisterAsset(kHumanoidAvatarName, BuildAvatar);
  engine::Resources::RegisterAsset(kHumanoidControllerName, BuildController);
}

}  // namespace tervane::content
