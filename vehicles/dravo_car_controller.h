#pragma once
// One car of the track, ramp and fly scenes: a rigid body on four Dravo_WheelColliders. Turns the
// written inputs (HUD, AI, path following) into engine revolutions, gear changes, clutch and wheel
// torque, and adds its own gravity step, down-force, an air stabiliser, anti-roll, a steering
// helper, a traction helper and the slip flags. It owns the engine-running state.
#include <cstdint>
#include <memory>
#include <vector>

#include "modes/track_game_play.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/math/animation_curve.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/dravo_settings.h"
#include "vehicles/dravo_wheel_collider.h"
#include "vehicles/follow_point.h"
#include "vehicles/held_links.h"

namespace engine {
class Collider;
class Material;
class MeshFilter;
class ParticleSystem;
}  // namespace engine

namespace tervane {

class TurboController;
class CarAIHandler;
class CarVolumeCheckPoint;
class SparkSlidingParticle;

// The undented vertices of one deformable mesh.
struct OriginalMeshVerts {
  std::vector<engine::Vector3> meshVerts;
  void Fields(engine::FieldVisitor& v) { v("meshVerts", meshVerts); }
};

// A scraping contact traced by the sliding sparks.
struct SlideContactPoint {
  engine::Vector3 worldPosition{0, 0, 0};
  engine::Vector3 localPosition{0, 0, 0};
  // Refreshed since the last physics step.
  bool retain = false;
};

class Dravo_CarController : public engine::Component {
  ENGINE_COMPONENT(Dravo_CarController)
 public:
  static constexpr const char* kVehicleTag = "Vehicle";
  static constexpr const char* kWheelTag = "Wheel";
  static constexpr const char* kAllAudioSourcesName = "All Audio Sources";
  static constexpr const char* kAllContactParticlesName = "All Contact Particles";
  static constexpr const char* kSteeringDirectionName = "Steering Direction";
  static constexpr const char* kVelocityDirectionName = "Velocity Direction";
  // 9.8 m/s^2 over a 0.02 s step.
  static constexpr engine::Vector3 standardGravityTimeStep{0, -0.196f, 0};
  // Upside-down reset: below this speed (km/h), after this long (s), lifted this high (m).
  static constexpr float kResetSpeed = 10;
  static constexpr float kResetSeconds = 3;
  static constexpr float kResetLift = 3;
  static constexpr float kDownForceRayLength = 4;
  static constexpr float kDriftTorqueFactor = 1.3f;
  static constexpr float kDriftTorqueBelowSpeed = 35;

  Dravo_CarController() = default;
  Dravo_CarController(const Dravo_CarController&) = default;

  // ---- Read or written every step by the controller, its wheels and its sounds: kept together
  // in this order, so a step touches few cache lines of the car. Cold settings follow. ----
  engine::Ref<engine::Rigidbody> rigid;
  engine::Ref<Dravo_WheelCollider> FrontLeftWheelCollider;
  engine::Ref<Dravo_WheelCollider> FrontRightWheelCollider;
  engine::Ref<Dravo_WheelCollider> RearLeftWheelCollider;
  engine::Ref<Dravo_WheelCollider> RearRightWheelCollider;
  std::vector<engine::Ref<Dravo_WheelCollider>> allWheelColliders;
  engine::Ref<engine::AudioSource> engineSoundOn;
  engine::Ref<engine::AudioSource> engineSoundOff;
  engine::Ref<engine::AudioSource> engineSoundIdle;

  // Inputs (0..1 unless said).
  float gasInput = 0;
  float brakeInput = 0;
  float clutchInput = 0;
  float handbrakeInput = 0;
  float boostInput = 1;
  float handSteerInput = 0;  // -1..1, the HUD's
  float autoSteerInput = 0;  // -1..1, path following's
  bool permanentGas = false;
  bool canControl = true;

  // Engine and gearbox: the step's state.
  bool engineRunning = false;
  bool changingGear = false;
  bool cutGas = false;
  bool NGear = false;
  bool semiAutomaticGear = false;
  bool autoReverse = true;
  bool canGoReverseNow = false;
  bool useClutchMarginAtFirstGear = true;
  bool useRevLimiter = true;
  int currentGear = 0;  // 0 is first gear
  int direction = 1;
  int totalGears = 6;
  // 1 while the engine is fed; a new car is unfed until its engine starts.
  float fuelInput = 0;
  float engineRPM = 0;
  float rawEngineRPM = 0;
  float launched = 0;
  float idleInput = 0;
  float engineTorque = 2000;
  float brakeTorque = 2000;
  float maxEngineRPM = 7000;
  float minEngineRPM = 1000;
  float engineInertia = 1;
  float maxspeed = 220;  // km/h
  float clutchInertia = 0.25f;
  float gearShiftingThreshold = 0.85f;
  // Torque factor by wheel speed (km/h), one per gear.
  std::vector<engine::AnimationCurve> engineTorqueCurve;
  std::vector<float> maxSpeedForGear;
  // Up-shift speeds, one per gear but the last.
  std::vector<float> targetSpeedForGear;
  bool autoGenerateGearCurves = true;
  bool autoGenerateTargetSpeedsForChangingGear = true;

  // Assists: the step's state and settings.
  bool ABS = true;
  bool TCS = true;
  bool ESP = true;
  bool steeringHelper = true;
  bool tractionHelper = true;
  bool applyCounterSteering = true;
  bool ABSAct = false;
  bool TCSAct = false;
  bool ESPAct = false;
  bool overSteering = false;
  bool underSteering = false;
  bool driftingNow = false;
  bool isSpinning = false;
  float ABSThreshold = 0.35f;
  float TCSStrength = 1;
  float ESPThreshold = 0.25f;
  float ESPStrength = 0.25f;
  float frontSlip = 0;
  float rearSlip = 0;
  float driftAngle = 0;
  float steerAngle = 40;
  float highspeedsteerAngle = 15;
  float highspeedsteerAngleAtspeed = 100;
  float steerHelperLinearVelStrength = 0.1f;
  float steerHelperAngularVelStrength = 0.1f;
  float tractionHelperStrength = 0.1f;
  float antiRollFrontHorizontal = 5000;
  float antiRollRearHorizontal = 5000;
  float antiRollVertical = 0;
  float downForce = 25;
  float gravityScale = 1;
  engine::Vector3 gravityTimeStep = standardGravityTimeStep;
  float stability = 0.3f;
  float stabilitySpeed = 1500;

  // Written each step.
  float totalTireSlip = 0;
  bool isGrounded = false;
  bool isFullGrounded = false;
  bool sleepingRigid = false;
  engine::Vector3 groundedNormal{0, 1, 0};
  float speed = 0;  // km/h
  engine::Vector3 directionUp{0, 1, 0};
  float fixedDeltaTime = 0;
  float deltaTime = 0;
  uint32_t downForceCheckLayerBitmask = 0;
  bool isFollowingPath = false;
  bool isAI = false;
  bool useTurbo = false;
  bool useDamage = true;

 private:
  // The step's own state.
  float _steerInput = 0;
  float orgSteerAngle = 40;
  float orgMaxSpeed = 0;
  float orgGearShiftingThreshold = 0;
  float defaultEngineTorque = 0;
  float driftEngineTorque = 0;
  float velocityAngle = 0;
  float angle = 0;
  float angularVelo = 0;
  float oldRotation = 0;
  float downForceMagnitude = 0;
  int raycastFrameInterval = 3;
  int raycastFrameIndex = 0;
  engine::Ref<Dravo_Settings> settings_;
  engine::Ref<engine::Transform> velocityDirection;
  engine::Ref<engine::Transform> steeringDirection;
  enum HeldLink : uint8_t {
    kHeldRigid,
    kHeldFrontLeft,
    kHeldFrontRight,
    kHeldRearLeft,
    kHeldRearRight,
    kHeldSoundOn,
    kHeldSoundOff,
    kHeldSoundIdle,
    kHeldReversing,
    kHeldWind,
    kHeldBrake,
    kHeldVelocityDirection,
    kHeldSteeringDirection,
    kHeldCount
  };
  HeldLinks<kHeldCount> held_;

 public:
  engine::Ref<engine::AudioSource> reversingSound;
  engine::Ref<engine::AudioSource> windSound;
  engine::Ref<engine::AudioSource> brakeSound;
  float minEngineSoundPitch = 0.75f;
  float maxEngineSoundPitch = 1.75f;
  float minEngineSoundVolume = 0.05f;
  float maxEngineSoundVolume = 0.85f;
  std::vector<SlideContactPoint> slideCollisionPoints;
  engine::Ref<TrackGamePlay> trackGameplay;
  float resetTime = 0;
  // ---- end of the per-step fields ----

  // Wheels and body.
  engine::Ref<engine::Transform> FrontLeftWheelTransform;
  engine::Ref<engine::Transform> FrontRightWheelTransform;
  engine::Ref<engine::Transform> RearLeftWheelTransform;
  engine::Ref<engine::Transform> RearRightWheelTransform;
  engine::Ref<engine::Transform> COM;
  int index = 0;
  bool applyEngineTorqueToExtraRearWheelColliders = true;

  // Engine and gearbox settings.
  bool useExhaustFlame = true;
  float gearShiftingDelay = 0.35f;
  bool runEngineAtAwake = true;

  // Assist settings.
  float TCSThreshold = 0.25f;
  float downForceMaxSpeed = 50;
  uint32_t downForceLayerCheck = engine::LayerMask::kDefaultRaycastLayers;

  // Inputs (0..1 unless said).
  float steerInput = 0;
  bool receiveInputSteering = false;
  float turboInput = 0;

  // Path, AI and mode links. The level's path is shared by all its cars; null without one.
  std::shared_ptr<const std::vector<FollowPoint>> points;
  int pointIndex = 0;
  int progressIndex = 0;
  float lateralOffset = 0;
  float maxLateralOffset = 0;
  float lateralOffsetSpeed = 0;
  float followPathSteeringSensitivity = 2;
  bool gravityBlending = false;
  engine::Vector3 currentPathPosition{0, 0, 0};
  engine::Quaternion currentPathRotation{1, 0, 0, 0};
  bool followingPathGroundCheck = false;
  bool calculateLateralOffset = false;
  engine::Ref<CarAIHandler> carAIHandler;
  bool isRespawnProgress = true;
  engine::Ref<engine::Material> skidMat;

  // Nitro.
  engine::Ref<TurboController> turboController;

  // Damage, sparks and health.
  bool meshDeformable = false;
  std::vector<engine::Ref<engine::MeshFilter>> deformableMeshFilters;
  std::vector<OriginalMeshVerts> originalMeshData;
  float randomizeVertices = 1;
  float damageRadius = 0.5f;
  float maximumDamage = 0.5f;
  float damageMultiplier = 1;
  bool repaired = true;
  bool repairNow = false;
  int maximumContactSparkle = 1;
  std::vector<engine::Ref<engine::ParticleSystem>> contactSparkeList;
  engine::Ref<engine::GameObject> allContactParticles;
  engine::Ref<SparkSlidingParticle> slidingSparkVFX;
  bool slidingSparkAvailable = false;
  bool enableHealthSystem = false;
  int maxHealth = 0;
  int currentHealth = 0;
  engine::Ref<engine::Transform> destructParent;

  // Sounds.
  engine::Ref<engine::AudioClip> engineStartClip;
  engine::Ref<engine::AudioClip> engineClipOn;
  engine::Ref<engine::AudioClip> engineClipOff;
  engine::Ref<engine::AudioClip> engineClipIdle;
  engine::Ref<engine::AudioSource> engineStartSound;
  engine::Ref<engine::AudioSource> gearShiftingSound;
  engine::Ref<engine::AudioSource> crashSound;
  engine::Ref<engine::AudioSource> turboSound;
  engine::Ref<engine::AudioSource> blowSound;

  // Events.
  engine::Callback<void()> OnEngineDead;
  engine::Event<const engine::Collision&> OnCollision;

  // The settings' gearbox mode and shared clips.
  bool automaticGear() const;
  const std::vector<engine::Ref<engine::AudioClip>>& gearShiftingClips() const;
  const std::vector<engine::Ref<engine::AudioClip>>& crashClips() const;
  engine::AudioClip* reversingClip() const;
  engine::AudioClip* windClip() const;
  engine::AudioClip* brakeClip() const;
  engine::AudioClip* turboClip() const;

  // The pedals as the wheels use them: gas is 0 while unfed, changing gear or cut by the rev
  // limiter; with automatic gears the brake pedal drives in reverse and the gas pedal brakes.
  float GasInput() const;
  float BrakeInput() const;
  // The steering the wheels use: path following's while following, else the HUD's.
  float steerInputUsed() const { return _steerInput; }

  // ---- path following and race progress ----
  // The collider's car: a collider tagged "Vehicle" whose attached body carries a controller.
  // Anything else (a character capsule, a prop, a loose wheel) gives none.
  static Dravo_CarController* FromCollider(const engine::Collider& collider);
  // Sets pointIndex and progressIndex to the path point nearest the body (0 without a path).
  void FindClosestPoint();
  // One path-following step; run every physics step while isFollowingPath.
  void FollowPath();
  // The HUD's left/right input shifts the car's place across the path.
  void UpdateLateralOffset(float steerInput);
  // The path pose `distance` metres ahead of (or behind) point `index`, extrapolated past the
  // ends. Without a path: the origin and no rotation.
  void GetForwardTransform(int index, float distance, engine::Vector3& position,
                           engine::Quaternion& rotation) const;
  void GetBackwardTransform(int index, float distance, engine::Vector3& position,
                            engine::Quaternion& rotation) const;
  // An AI car's target lateral offset from its grid slot's entry.
  float GetCurrentLateralOffset() const;
  // One race-progress step: at most one point forward or back.
  void UpdateRaceProgressIndex();
  // (progressIndex + 1) / number of points; 0 without a path.
  float GetCarRaceProgress() const;
  // Ends path following; the car's gravity goes back to the standard step.
  void StopFollowingPath();

  // ---- AI cars and the level's volumes (dravo_car_ai_respawn.cpp) ----
  // Notes the checkpoint as this AI car's last one, in the track mode's record.
  void AICrossCheckPoint(CarVolumeCheckPoint* checkPoint);
  // An AI car that fell off the course or got stuck is put back on it.
  void RespawnAI();
  static float DistanceSqr(const engine::Vector3& a, const engine::Vector3& b);

  // Engine state.
  void EnableEngineControl();
  void DisableEngineControl();
  void EngineDead();
  void KillEngine();
  void StartEngine();
  void RecalculateTorque();
  void PrepCarPhyics();
  void ResetWheels();
  // Gear tables and torque curves; rebuilt when maxspeed or the threshold changed.
  void TorqueCurve();

  // Sounds (dravo_car_sounds.cpp).
  void SoundsInitialize();
  void Sounds();
  void ApplyEngineSound(float unused);
  // Pauses every source under the car that is playing (respawn, track reset).
  void ResetAudios();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  // Runtime handle that a clone starts without.
  struct RoutineSlot {
    engine::RoutineHandle handle;
    RoutineSlot() = default;
    RoutineSlot(const RoutineSlot&) {}
    RoutineSlot& operator=(const RoutineSlot&) { return *this; }
  };

  engine::Routine StartEngineDelayed();
  engine::Routine ChangingGear(int gear);
  void RunStartEngineDelayed();
  void StopStartEngineDelayed();

  // The objects of rigid, the four named wheels and the per-step sounds and markers, held
  // between steps.
  // These answer just after held_.Stamp().
  engine::Rigidbody* heldBody() const { return held_.Held(kHeldRigid, rigid); }
  Dravo_WheelCollider* heldWheel(HeldLink which) const {
    static constexpr engine::Ref<Dravo_WheelCollider> Dravo_CarController::*kRefs[] = {
        &Dravo_CarController::FrontLeftWheelCollider, &Dravo_CarController::FrontRightWheelCollider,
        &Dravo_CarController::RearLeftWheelCollider, &Dravo_CarController::RearRightWheelCollider};
    return held_.Held(which, this->*kRefs[which - kHeldFrontLeft]);
  }
  engine::AudioSource* heldSound(HeldLink which) const {
    static constexpr engine::Ref<engine::AudioSource> Dravo_CarController::*kRefs[] = {
        &Dravo_CarController::engineSoundOn,  &Dravo_CarController::engineSoundOff,
        &Dravo_CarController::engineSoundIdle, &Dravo_CarController::reversingSound,
        &Dravo_CarController::windSound,      &Dravo_CarController::brakeSound};
    return held_.Held(which, this->*kRefs[which - kHeldSoundOn]);
  }
  // A wheel of allWheelColliders: the held object when it is one of the named four.
  Dravo_WheelCollider* heldWheel(const engine::Ref<Dravo_WheelCollider>& wheel) const {
    return held_.FindHeld(wheel, kHeldFrontLeft, kHeldRearRight);
  }
  // What one physics step works on, taken once from the held links (and again when the
  // gearbox's routines changed the structure).
  struct StepLinks {
    // The structure version they were taken under.
    uint64_t version;
    engine::Rigidbody* body;
    // Front left, front right, rear left, rear right, and their engine wheels.
    Dravo_WheelCollider* wheel[4];
    engine::WheelCollider* wheelCollider[4];
  };
  StepLinks TakeStepLinks() const;

  void CheckGround();
  void ApplyDownForce(const StepLinks& links);
  void AirStabiliser(const StepLinks& links);
  void Engine(const StepLinks& links);
  void GearBox(const StepLinks& links);
  void Clutch(const StepLinks& links);
  void AntiRollBars(const StepLinks& links);
  void DriftVariables(const StepLinks& links);
  void RevLimiter();
  void SteerHelper(const StepLinks& links);
  void TractionHelper(const StepLinks& links);
  void ESPCheck(const StepLinks& links);
  void PruneSlideContacts();
  void BrakeDamping(const StepLinks& links);
  void ResetUpsideDown();
  float LocalForwardVelocity(const StepLinks& links) const;
  float MeanRearWheelSpeed(const StepLinks& links) const;
  void CreateDirectionMarkers();

  // Nitro: the turbo controller's target and set-up, and its frame update. Until the car has a
  // nitro bottle and a health bar these do nothing: it has no boost and takes no damage.
  void InitTurbo();
  void UpdateTurbo();
  // Collisions and damage: health set-up, first-frame effect set-up, repair, contact effects.
  void InitHealthSystem();
  void InitCollisionEffects();
  void Damage();
  void CollisionEffects(const engine::Collision& collision);
  void SlidingContacts(const engine::Collision& collision);
  // The engine start, the gear change and reversing are heard here.
  void PlayEngineStartSound();
  void PlayGearShiftingSound();
  void ReverseSound();

  float minimumCollisionForce = 5;
  float minimumVertDistanceForDamagedMesh = 0.002f;
  engine::Vector3 localVector{0, 0, 0};
  RoutineSlot startEngineRoutine_;
};

}  // namespace tervane
