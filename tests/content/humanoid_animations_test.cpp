// The humanoid's controller and clips: the names the character code relies on, the entry clip's
// events in order, the dances moving the rig.
#include "content/characters/humanoid_animations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/animation_event_receiver.h"
#include "character/ik_driver_animate_proxy.h"
#include "character/tps_controller.h"
#include "content/characters/humanoid_rig.h"
#include "platform/anim/animator.h"
#include "platform/assets/resources.h"
#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"

namespace tervane::content {
namespace {

using engine::Animator;
using engine::HumanBone;

// The names are taken from the classes that use them, so a name changed there reaches these tests
// too, and a controller still built with the old one fails the lookup.
constexpr const char* kSpeedParameter = TPSController::kSpeedParameter;
constexpr const char* kMotionSpeedParameter = TPSController::kMotionSpeedParameter;
constexpr const char* kFallParameter = TPSController::kFallParameter;
constexpr const char* kOpenDoorEvent = AnimationEventReceiver::kOpenDoorEvent;
constexpr const char* kCloseDoorEvent = AnimationEventReceiver::kCloseDoorEvent;
constexpr const char* kEnterCarDoneEvent = AnimationEventReceiver::kEnterCarDoneEvent;
constexpr const char* kExitCarDoneEvent = AnimationEventReceiver::kExitCarDoneEvent;

// Watches the character's IK proxy, whose weights the entry clip drives.
class ProxyWatch : public engine::Component {
  ENGINE_COMPONENT(ProxyWatch)
 public:
  // Highest weight seen so far. The weight varies while the clip plays, so one read after the clip
  // could miss the moment when the arm was driven.
  float peakLeftArm = 0;
  void LateUpdate() override {
    if (auto* proxy = GetComponent<IKDriverAnimateProxy>())
      peakLeftArm = std::max(peakLeftArm, proxy->weightDriveLeftArm);
  }
};

// Records the car-door events in the order they arrive.
class EventLog : public engine::Component {
  ENGINE_COMPONENT(EventLog)
 public:
  std::vector<std::string> calls;
  // Each handler appends the name with its integer argument, so the open-door event sent with 1 is
  // logged as the name followed by "(1)". Two events that differ only in the argument stay apart
  // in the log.
  void Awake() override {
    for (const char* name :
         {kOpenDoorEvent, kCloseDoorEvent, kEnterCarDoneEvent, kExitCarDoneEvent}) {
      // The lambda runs long after this loop has ended, so it keeps its own copy of the name.
      std::string n = name;
      RegisterMessage(n, [this, n](const engine::MessageArg& a) {
        calls.push_back(n + "(" + std::to_string(a.intValue()) + ")");
      });
    }
  }
};

class HumanoidTest : public ::testing::Test {
 protected:
  // The clips are registered before the avatar and controller are loaded by name. The log is
  // captured from before Init, which lets a test search it for warnings.
  void SetUp() override {
    engine::Log::StartCapture();
    engine::Engine::Init();
    RegisterHumanoidAnimations();
    root = engine::GameObject::Create("Character");
    BuildSkeleton(root->transform(), {});
    proxy = root->AddComponent<IKDriverAnimateProxy>();
    watch = root->AddComponent<ProxyWatch>();
    log = root->AddComponent<EventLog>();
    animator = root->AddComponent<Animator>();
    animator->avatar = engine::Resources::Load<engine::Avatar>(kHumanoidAvatarName);
    animator->runtimeAnimatorController =
        engine::Resources::Load<engine::AnimatorController>(kHumanoidControllerName);
  }
  void TearDown() override { engine::Engine::Shutdown(); }

  // World position of the left hand, found through the avatar's bone mapping, so it needs the
  // avatar that SetUp assigns.
  engine::Vector3 HandPosition() const {
    return animator->GetBoneTransform(HumanBone::LeftHand)->position();
  }

  engine::GameObject* root = nullptr;
  IKDriverAnimateProxy* proxy = nullptr;
  ProxyWatch* watch = nullptr;
  EventLog* log = nullptr;
  Animator* animator = nullptr;
};

TEST_F(HumanoidTest, ControllerHasWhatTheCharacterCodeExpects) {
  const auto* c = animator->runtimeAnimatorController.get();
  ASSERT_NE(c, nullptr);
  for (const char* p : {kSpeedParameter, kMotionSpeedParameter, kFallBlendParameter, kFallParameter,
                        kEnterCarTrigger, kExitCarTrigger})
    EXPECT_NE(c->FindParameter(Animator::StringToHash(p)), nullptr) << p;
  for (const char* s : {kMoveState, kTPoseState, kFallState})
    EXPECT_TRUE(animator->HasState(0, Animator::StringToHash(s))) << s;
  for (const char* s : kDanceStates)
    EXPECT_TRUE(animator->HasState(0, Animator::StringToHash(s))) << s;
  for (const char* name : HumanoidClipNames())
    EXPECT_GT(engine::Resources::Load<engine::AnimationClip>(name)->length(), 0) << name;
  EXPECT_TRUE(animator->isHuman());
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::Head)->gameObject()->name(), "Head");
  // No parameter has been set yet, so the state reached here is the one the controller enters by
  // itself.
  engine::Engine::RunFrames(2);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(kMoveState));
  EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Warning, "Animator"));
}

TEST_F(HumanoidTest, EnteringTheCarCallsTheDoorEventsInOrderAndDrivesTheIKWeights) {
  engine::Engine::RunFrames(2);
  animator->SetTrigger(kEnterCarTrigger);
  // Five simulated seconds at 60 frames each.
  engine::Engine::RunFrames(5 * 60);
  const std::vector<std::string> want = {
      std::string(kOpenDoorEvent) + "(0)", std::string(kOpenDoorEvent) + "(1)",
      std::string(kCloseDoorEvent) + "(0)", std::string(kEnterCarDoneEvent) + "(0)"};
  // Comparing the whole list catches a missing, repeated or misplaced event, as well as a wrong
  // argument.
  EXPECT_EQ(log->calls, want);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(kEnterCarState)) << "stays seated";
  // The arm is judged by its peak during the clip, the hips by the weight still held at the end.
  EXPECT_GT(watch->peakLeftArm, 0.9f) << "the arm followed the door handle";
  EXPECT_FLOAT_EQ(proxy->weightDriveHips, 1);

  // Emptied so that the next comparison sees only what leaving the car sends.
  log->calls.clear();
  animator->SetTrigger(kExitCarTrigger);
  engine::Engine::RunFrames(3 * 60);
  EXPECT_EQ(log->calls, std::vector<std::string>{std::string(kExitCarDoneEvent) + "(0)"});
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(kMoveState));
}

TEST_F(HumanoidTest, EveryDanceMovesTheRigAndFallingFollowsTheBool) {
  for (const char* dance : kDanceStates) {
    animator->Play(dance, 0, 0);
    // One frame poses the rig in the dance, so the start position isn't left over from the
    // previous one.
    engine::Engine::RunFrames(1);
    const engine::Vector3 start = HandPosition();
    // The largest distance over 90 frames counts, not the last, since a dance may bring the hand
    // back to where it began.
    float furthest = 0;
    for (int i = 0; i < 90; ++i) {
      engine::Engine::RunFrames(1);
      furthest = std::max(furthest, glm::distance(HandPosition(), start));
    }
    EXPECT_GT(furthest, 0.12f) << dance << " moves the hands";
  }
  animator->Play(kMoveState, 0, 0);
  animator->SetBool(kFallParameter, true);
  // Half a second in each direction, so that the transition is over before the state is read.
  engine::Engine::RunFrames(30);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(kFallState));
  animator->SetBool(kFallParameter, false);
  engine::Engine::RunFrames(30);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(kMoveState));
}

TEST_F(HumanoidTest, WalkingAndRunningFollowSpeed) {
  animator->SetFloat(kSpeedParameter, kRunSpeed);
  engine::Engine::RunFrames(2);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).length, 0.64f, 1e-4f) << "the run's stride";
  animator->SetFloat(kMotionSpeedParameter, 0.5f);
  const float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  engine::Engine::RunFrames(16);
  // 16 frames are 0.267 s, at half speed 0.133 s of clip, which is 0.208 of the 0.64 s stride. The
  // time starts near 0, so the difference doesn't cross the end of a cycle.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime - before,
              16 / 60.0f * 0.5f / 0.64f, 1e-3f)
      << "MotionSpeed scales the playback";
}

}  // namespace
}  // namespace tervane::content
