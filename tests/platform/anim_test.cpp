// Clips, the animator's state machine, events and the humanoid bone map, on plain transforms.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/avatar.h"
#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"

using namespace engine;

namespace {

// Giving both keys the slope of the line as their tangents turns the cubic curve into a straight
// one: from 0 at 0 s to 90 at 1 s it reads 22.5 at 0.25 s. The two times must differ, since the
// slope divides by their distance.
AnimationCurve LinearKeys(float t0, float v0, float t1, float v1) {
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

// Stands in for a component whose float fields a clip drives (the IK weights of a character).
class WeightProxy : public Component {
  // The class name given here is how a clip's float curve finds the component, as in the
  // "WeightProxy" curves below.
  ENGINE_COMPONENT(WeightProxy)
 public:
  float weight = 1;
  float weightDriveHips = 0;
  // The strings are the names a curve asks for. A field that is not listed here cannot be driven
  // by a clip.
  void Fields(FieldVisitor& v) override {
    v("weight", weight);
    v("weightDriveHips", weightDriveHips);
  }
};

// Counts the events that reach it, by name, with their int argument.
class EventCounter : public Component {
  ENGINE_COMPONENT(EventCounter)
 public:
  // The start value -1 matches none of the arguments used by the tests, so it cannot pass for a
  // received event.
  int steps = 0, lastArg = -1;
  // The handler is registered on Awake, so the component can receive "Step" as soon as it has been
  // added to the character.
  void Awake() override {
    RegisterMessage("Step", [this](const MessageArg& a) {
      ++steps;
      lastArg = a.intValue();
    });
  }
};

// The rig is Character, Hips, Arm, so clip paths such as "Hips/Arm" are relative to the character,
// which is not named in them.
class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::StartCapture();
    Engine::Init();
    root = GameObject::Create("Character");
    hips = GameObject::Create("Hips", root->transform())->transform();
    arm = GameObject::Create("Arm", hips)->transform();
    // The arm rests away from the origin so that a clip which wrote zero to channels without keys
    // would be caught.
    arm->SetLocalPosition(Vector3(0.3f, 0.5f, 0));
  }
  void TearDown() override { Engine::Shutdown(); }

  // A clip that moves the hips from (0,0,0) to (2,4,0) and turns the arm 0 to 90 degrees about Y,
  // both straight lines over one second.
  std::unique_ptr<AnimationClip> MoveClip(bool loop = false) {
    auto clip = std::make_unique<AnimationClip>();
    clip->name = "Move";
    clip->loop = loop;
    clip->SetCurve("Hips", AnimChannel::PositionX, LinearKeys(0, 0, 1, 2));
    clip->SetCurve("Hips", AnimChannel::PositionY, LinearKeys(0, 0, 1, 4));
    clip->SetCurve("Hips/Arm", AnimChannel::EulerY, LinearKeys(0, 0, 1, 90));
    return clip;
  }
  // Holds the arm at one yaw for the whole clip. The angle then tells which clip is playing, and a
  // blended angle tells how much of each.
  std::unique_ptr<AnimationClip> StillClip(const char* name, float armYaw, float length,
                                           bool loop) {
    auto clip = std::make_unique<AnimationClip>();
    clip->name = name;
    clip->loop = loop;
    clip->SetCurve("Hips/Arm", AnimChannel::EulerY, AnimationCurve::Constant(0, length, armYaw));
    return clip;
  }
  // q and -q are the same rotation, so the sign of the dot product is dropped. The limit 0.9999
  // allows a difference of about 1.6 degrees.
  static void ExpectRotation(const Quaternion& q, const Quaternion& want, const char* what) {
    EXPECT_GT(std::fabs(Quat::Dot(q, want)), 0.9999f) << what;
  }
  static float ArmYaw(const Transform* arm) { return Quat::EulerAngles(arm->localRotation()).y; }

  GameObject* root = nullptr;
  Transform* hips = nullptr;
  Transform* arm = nullptr;
};

TEST_F(AnimTest, SamplingBetweenKeysGivesTheInterpolatedPose) {
  auto clip = MoveClip();
  struct Case {
    float time;
    Vector3 hips;
    float armYaw;
  };
  // The last case samples at 2 s, past the final key at 1 s, and must hold that key's pose.
  for (Case c :
       {Case{0.25f, {0.5f, 1, 0}, 22.5f}, Case{0.5f, {1, 2, 0}, 45}, Case{2, {2, 4, 0}, 90}}) {
    clip->SampleAnimation(root, c.time);
    EXPECT_NEAR(glm::distance(hips->localPosition(), c.hips), 0, 1e-5f) << c.time;
    ExpectRotation(arm->localRotation(), Quat::Euler(0, c.armYaw, 0), "arm");
    EXPECT_NEAR(arm->localPosition().x, 0.3f, 1e-6f) << "unkeyed channels keep the rest pose";
  }

  // Flat tangents ease in and out: 3t^2 - 2t^3 of the way at t = 0.25.
  AnimationClip eased;
  // With both tangents at zero the curve gives 3 * 0.0625 - 2 * 0.015625 = 0.15625 at a quarter of
  // the way, well below the 0.25 of a straight line.
  eased.SetCurve("Hips", AnimChannel::PositionZ, AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}));
  eased.SampleAnimation(root, 0.25f);
  EXPECT_NEAR(hips->localPosition().z, 0.15625f, 1e-5f);

  // Quaternion keys are blended component-wise and normalised.
  AnimationClip turned;
  // Halfway between no turn and 90 degrees, the normalised blend is exactly 45 degrees by
  // symmetry. Elsewhere along the way it would differ slightly from an even turn.
  const Quaternion q90 = Quat::Euler(90, 0, 0);
  turned.SetCurve("Hips", AnimChannel::RotationW, LinearKeys(0, 1, 1, q90.w));
  turned.SetCurve("Hips", AnimChannel::RotationX, LinearKeys(0, 0, 1, q90.x));
  turned.SampleAnimation(root, 0.5f);
  ExpectRotation(hips->localRotation(), Quat::Euler(45, 0, 0), "nlerp halfway");
}

TEST_F(AnimTest, ClipsDriveFloatFieldsOfComponents) {
  auto* proxy = root->AddComponent<WeightProxy>();
  auto clip = std::make_unique<AnimationClip>();
  clip->SetFloatCurve("", "WeightProxy", "weightDriveHips", LinearKeys(0, 0, 2, 1));
  // A curve for a field that does not exist must be passed over without disturbing the valid curve
  // beside it.
  clip->SetFloatCurve("", "WeightProxy", "noSuchField", LinearKeys(0, 0, 2, 1));
  clip->SampleAnimation(root, 0.5f);
  // The curve rises from 0 to 1 over two seconds, so half a second gives 0.25.
  EXPECT_FLOAT_EQ(proxy->weightDriveHips, 0.25f);
  EXPECT_FLOAT_EQ(proxy->weight, 1) << "only the keyed field moves";
}

// Adds a two-state machine: Idle, a two-second loop with the arm at 10 degrees, goes to Jump on
// the trigger, and Jump, one second at 50 degrees, returns when it has played through.
class AnimatorTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    animator = root->AddComponent<Animator>();
    controller.AddParameter("Go", AnimatorParameterType::Trigger);
    controller.AddParameter("Moving", AnimatorParameterType::Bool);
    controller.AddParameter("Speed", AnimatorParameterType::Float);
    idle = StillClip("Idle", 10, 2, true);
    jump = StillClip("Jump", 50, 1, false);
    AnimatorControllerLayer& base = controller.AddLayer("Base");
    idleState = controller.AddState(base, "Idle", idle.get());
    jumpState = controller.AddState(base, "Jump", jump.get());
    AnimatorStateTransition toJump;
    toJump.destination = jumpState;
    toJump.conditions = {{AnimatorConditionMode::If, "Go", 0}};
    // Without a duration the state changes in one step, so no blended pose comes between 10 and 50
    // degrees.
    toJump.duration = 0;
    base.states[idleState].transitions.push_back(toJump);
    AnimatorStateTransition back;
    back.destination = idleState;
    // The way back has no conditions. It depends only on exit time 1, in units of the clip's
    // length, so one full play of Jump.
    back.hasExitTime = true;
    back.exitTime = 1;
    back.duration = 0;
    base.states[jumpState].transitions.push_back(back);
    animator->runtimeAnimatorController = &controller;
  }
  static void Frames(int n) { Engine::RunFrames(n); }
  AnimatorStateInfo Current() const { return animator->GetCurrentAnimatorStateInfo(0); }

  Animator* animator = nullptr;
  // The animator holds a plain pointer to the controller, and the states are given plain pointers
  // to the clips. These members are destroyed only after TearDown has shut the engine down, so the
  // pointers stay valid while it runs.
  AnimatorController controller;
  std::unique_ptr<AnimationClip> idle, jump;
  int idleState = 0, jumpState = 0;
};

TEST_F(AnimatorTest, ATriggerTakesItsTransitionAndTimeAdvancesWithSpeed) {
  Frames(1);
  EXPECT_TRUE(Current().IsName("Idle"));
  EXPECT_NEAR(ArmYaw(arm), 10, 1e-3f) << "the default state's pose is written";

  animator->speed = 2;
  Frames(30);  // half a second at twice the speed: one second of a two-second clip
  // One frame at normal speed and 30 at double speed make 61 sixtieths of a second, which is 0.508
  // of the two-second clip. The written sum gives the same value, and the tolerance covers about
  // two frames.
  EXPECT_NEAR(Current().normalizedTime, (31 - 0.5) / 60 * 2 / 2 + 0, 0.02);
  EXPECT_FLOAT_EQ(Current().length, 2);
  EXPECT_TRUE(Current().loop);

  animator->speed = 1;
  animator->SetTrigger("Go");
  Frames(1);
  EXPECT_TRUE(Current().IsName("Jump"));
  EXPECT_FALSE(animator->GetBool("Go")) << "the transition used up its trigger";
  Frames(1);
  EXPECT_NEAR(ArmYaw(arm), 50, 1e-3f);
  // Sixty frames are the full second of the jump, and the two frames before them make sure that
  // the exit time has passed.
  Frames(60);  // the jump's exit time of 1 takes it back
  EXPECT_TRUE(Current().IsName("Idle"));
}

TEST_F(AnimatorTest, ConditionsOnBoolsAndFloatsAndACrossFade) {
  AnimatorControllerLayer& base = controller.layers[0];
  auto moveClip = MoveClip(true);
  const int move = controller.AddState(base, "Move", moveClip.get());
  AnimatorStateTransition toMove;
  toMove.destination = move;
  // Both conditions must hold together. The first check below has the bool set but Speed at 0, and
  // the state must not change.
  toMove.conditions = {{AnimatorConditionMode::If, "Moving", 0},
                       {AnimatorConditionMode::Greater, "Speed", 0.5f}};
  toMove.duration = 0.5f;
  base.states[idleState].transitions.push_back(toMove);

  animator->SetBool("Moving", true);
  Frames(5);
  EXPECT_TRUE(Current().IsName("Idle")) << "Speed is still 0";
  animator->SetFloat("Speed", 1);
  Frames(1);
  ASSERT_TRUE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Move"));
  // With the frame that began the fade this makes 15 frames, or 0.25 s, so the blend is about half
  // done. Idle holds 10 degrees and Move has reached about 22.5, so the yaw should lie near 16.
  Frames(14);  // a quarter second into the half-second fade
  const float yaw = ArmYaw(arm);
  EXPECT_GT(yaw, 10.5f);
  EXPECT_LT(yaw, 30) << "between the two clips' poses";
  // Forty-five frames in all are more than the 30 that a half-second fade needs.
  Frames(30);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(Current().IsName("Move"));
}

TEST_F(AnimatorTest, BlendTreeMixesItsClipsByItsParameter) {
  auto walk = StillClip("Walk", 20, 1, true);
  auto run = StillClip("Run", 60, 0.5f, true);
  auto tree = std::make_shared<BlendTree>();
  tree->parameter = "Speed";
  // The faster clip is listed first although its threshold, 4, is above the other's 2, so the tree
  // may not rely on the order of its children.
  tree->children = {{run.get(), 4, 1}, {walk.get(), 2, 1}};
  controller.AddBlendTreeState(controller.layers[0], "Locomotion", tree);
  animator->Play("Locomotion");
  // Speeds 1 and 9 lie outside the thresholds 2 and 4 and give a single clip. Speed 3 is midway,
  // so yaw is (20 + 60) / 2 = 40 and length (1 + 0.5) / 2 = 0.75.
  for (auto [speed, yaw, length] :
       {std::tuple{1.0f, 20.0f, 1.0f}, {3.0f, 40.0f, 0.75f}, {9.0f, 60.0f, 0.5f}}) {
    animator->SetFloat("Speed", speed);
    Frames(1);
    EXPECT_NEAR(ArmYaw(arm), yaw, 0.5f) << speed;
    EXPECT_NEAR(Current().length, length, 1e-4f) << speed;
  }
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndUnknownNamesAreLoggedOnce) {
  Frames(1);
  // The start position is a fraction of the clip. One frame later the one-second Jump has moved on
  // by 1/60.
  animator->Play("Jump", 0, 0.5f);
  EXPECT_TRUE(Current().IsName("Jump")) << "the state changes at once";
  Frames(1);
  EXPECT_NEAR(ArmYaw(arm), 50, 1e-3f) << "its pose shows by the next frame";
  EXPECT_NEAR(Current().normalizedTime, 0.5f + 1.0f / 60, 1e-4f);

  // Each unknown name is used twice, while the log may hold one line for it. Code that repeats a
  // bad name every frame would otherwise flood the log.
  animator->Play("NoSuchState");
  animator->Play("NoSuchState");
  animator->SetFloat("NoSuchParameter", 1);
  animator->SetFloat("NoSuchParameter", 2);
  EXPECT_TRUE(Current().IsName("Jump"));
  EXPECT_EQ(Log::Count("no state"), 1);
  EXPECT_EQ(Log::Count("does not exist"), 1);
  // Writing an unknown parameter does not create it, so reading it back gives 0 and not 1 or 2.
  EXPECT_EQ(animator->GetFloat("NoSuchParameter"), 0);
}

TEST_F(AnimatorTest, EventsFireOncePerCrossingEvenWhenAStepSkipsPastThem) {
  auto* counter = root->AddComponent<EventCounter>();
  // The events are added out of time order, so firing must not depend on the order in which they
  // were added.
  idle->AddEvent({0.5f, "Step", 7});
  idle->AddEvent({0, "Step", 1});
  Frames(1);
  EXPECT_EQ(counter->steps, 1) << "an event at the start fires as the state begins";
  // Together with the first frame this is 41 frames, about 0.68 s, so the event at 0.5 s has been
  // passed once.
  Frames(40);  // past 0.5 s
  EXPECT_EQ(counter->steps, 2);
  EXPECT_EQ(counter->lastArg, 7) << "with its int argument";
  Frames(60);  // to about 1.68 s
  EXPECT_EQ(counter->steps, 2) << "not again before the loop comes round";

  // One long step from about 1.68 s to 4.18 s of the 2 s loop crosses 2.0, 2.5 and 4.0.
  const int before = counter->steps;
  // The event at the start fires at 2.0 and 4.0 and the one at half a second fires at 2.5. One
  // step therefore has to walk through both loop ends, not just compare its start with its end.
  animator->Step(2.5f);
  EXPECT_EQ(counter->steps - before, 3);

  // A clip that does not loop fires its events once, however far the playhead goes.
  jump->AddEvent({0.25f, "Step", 3});
  animator->Play("Jump", 0, 0);
  const int atJump = counter->steps;
  // The first step stops at 0.1 s, short of the event at 0.25 s. The second passes it and runs far
  // beyond the one-second clip, so the count rises by exactly one.
  animator->Step(0.1f);
  animator->Step(5);
  EXPECT_EQ(counter->steps - atJump, 1);
}

TEST_F(AnimTest, HumanoidMapReturnsTheRigsBones) {
  Transform* leftHand = GameObject::Create("LeftHand", arm)->transform();
  Avatar avatar;
  avatar.SetBone(HumanBone::Hips, "Hips");
  avatar.SetBone(HumanBone::LeftUpperArm, "Hips/Arm");
  avatar.SetBone(HumanBone::LeftHand, "Hips/Arm/LeftHand");
  auto* animator = root->AddComponent<Animator>();
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::Hips), nullptr) << "no avatar, no bones";
  animator->avatar = &avatar;
  EXPECT_FALSE(animator->isHuman()) << "a humanoid needs its head";
  // "Hips/Head" does not exist in this rig. The avatar counts as human by its map alone, and the
  // missing transform shows only when that bone is looked up.
  avatar.SetBone(HumanBone::Head, "Hips/Head");
  EXPECT_TRUE(animator->isHuman());
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::Hips), hips);
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::LeftUpperArm), arm);
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::LeftHand), leftHand);
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::Head), nullptr) << "mapped but missing";
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::RightHand), nullptr) << "unmapped";
  // LastBone is no bone of the rig, and asking for it must give null like any unmapped one.
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::LastBone), nullptr);
  EXPECT_EQ(static_cast<int>(HumanBone::Hips), 0);
  EXPECT_STREQ(HumanBoneName(HumanBone::LeftHand), "LeftHand");
}

}  // namespace
