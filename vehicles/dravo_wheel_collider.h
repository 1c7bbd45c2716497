#pragma once
// The game's wheel: sits next to the engine's raycast WheelCollider on each wheel object. Every
// frame it hands the car's motor torque, steering and brakes to the wheel (traction control and
// the ESP corrections included); every physics step it measures wheel speed and picks the tyre
// friction of the ground under it.
//
// Slip values are the engine wheel's: dimensionless, forward slip the slip ratio (> 0 wheelspin,
// < 0 braking), sideways slip the lateral ground speed over the ground speed (> 0 sliding towards
// the wheel's right). The game's thresholds (traction control 0.25, ABS 0.35, ESP 0.25, drift
// 0.25, skid 0.25) are compared with these values as they are, unscaled.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/dravo_ground_materials.h"
#include "vehicles/dravo_settings.h"
#include "vehicles/held_links.h"

namespace tervane {

class Dravo_CarController;
class Dravo_Skidmarks;

class Dravo_WheelCollider : public engine::Component {
  ENGINE_COMPONENT(Dravo_WheelCollider)
 public:
  // Front wheels are negative.
  static constexpr int wheelTag_FrontLeft = -1;
  static constexpr int wheelTag_FrontRight = -2;
  static constexpr int wheelTag_RearLeft = 1;
  static constexpr int wheelTag_RearRight = 2;
  static inline std::vector<int> sandTerrainIndexes;

  static constexpr const char* kSkidSoundName = "Skid Sound AudioSource";
  static constexpr float kSkidMarkWidth = 0.275f;
  // Seconds the ground particles stay alive after the last slip above their material's.
  static constexpr float kParticleLingerSeconds = 2;
  // Below this wheel speed (rpm) traction control leaves the torque alone.
  static constexpr float kTractionControlMinRpm = 100;
  static constexpr float kTractionControlSlip = 0.25f;

  // ---- Read or written every step, kept together in this order; cold links and settings
  // follow. ----
  engine::Ref<engine::WheelCollider> wheelCollider;
  engine::Ref<Dravo_CarController> carController;
  bool initialized = false;
  bool hasSkidmarks = false;
  bool isGrounded = false;
  bool ap = false;
  int wheelTag = 0;
  float wheelRPMToSpeed = 0;
  float wheelSlipAmountForward = 0;
  float wheelSlipAmountSideways = 0;
  float totalSlip = 0;
  float steerAngle = 0;
  float deltaTime = 0;
  float waitTime = 0;

 private:
  enum HeldLink : uint8_t { kHeldWheel, kHeldCar, kHeldModel, kHeldCount };
  HeldLinks<kHeldCount> held_;

 public:
  engine::WheelHit wheelHit;
  engine::Ref<engine::Transform> wheelModel;
  engine::Ref<Dravo_Settings> DravoSettings;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::AudioClip> audioClip;
  // Friction state.
  engine::WheelFrictionCurve forwardFrictionCurve;
  engine::WheelFrictionCurve sidewaysFrictionCurve;
  float orgForwardStiffness = 1;
  float orgSidewaysStiffness = 1;
  float defaultOrgForwardStiffnes = 1;
  float tractionHelpedSidewaysStiffness = 1;
  float startSlipValue = 0.25f;
  int lastSkidmark = -1;
  std::vector<GroundMaterialFrictions> physicsFrictions;
  // One ground particle object per ground material, in the table's order (none without a
  // template).
  std::vector<engine::Ref<engine::GameObject>> allWheelParticles;
  engine::Ref<engine::Rigidbody> rigid;
  // The car's other three wheels.
  std::vector<engine::Ref<Dravo_WheelCollider>> allWheelColliders;
  // ---- end of the per-step fields ----

  // Links.
  engine::Ref<Dravo_GroundMaterials> DravoGroundMaterials;
  engine::Ref<engine::Transform> caliperTransform;
  engine::Ref<Dravo_Skidmarks> skidmarks;

  // Friction settings.
  engine::WheelFrictionCurve startForwardFrictionCurve;
  engine::WheelFrictionCurve startSidewaysFrictionCurve;
  float startForceAppPointDistance = 0;
  float minForwardStiffness = 0.75f;
  float maxForwardStiffness = 1;
  float minSidewaysStiffness = 0.75f;
  float maxSidewaysStiffness = 1;

  // One-time set-up; creation runs it unless it already ran.
  void Initialize();
  // Moves the visual wheel to the wheel collider's pose.
  void WheelAlign();
  // Takes the last physics step's contact; false (and the hit cleared) in the air.
  bool CheckGrounded();
  void ApplyMotorTorque(float torque);
  void ApplySteering();
  void ApplyBrakeTorque(float brake);
  // The car is over its top speed or its engine is off.
  bool OverTorque() const;
  // Start friction curves and force point back on the wheel.
  void SetProperBehaviourSettings();
  static engine::WheelFrictionCurve SetFrictionCurves(engine::WheelFrictionCurve curve,
                                                      float extremumSlip, float extremumValue,
                                                      float asymptoteSlip, float asymptoteValue);
  // Another wheel of the car slips more (only the most slipping wheel plays a shared sound).
  bool isSkidding() const;
  void StopAllEffect();

  // The traction control's correction of one wheel's drive torque (>= 0) at this forward slip.
  // The cut never exceeds the torque itself, so the drive keeps its sign at any slip.
  static float TractionControlTorque(float torque, float forwardSlip, float strength, bool& acting);

  bool isFront() const { return wheelTag < 0; }
  // wheelCollider's and carController's objects, held between steps.
  engine::WheelCollider* heldWheelCollider() const { return held_.Get(kHeldWheel, wheelCollider); }
  Dravo_CarController* heldCarController() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  // The operations on links already taken.
  void Align(engine::Transform* model, engine::WheelCollider* wc);
  bool Grounded(const engine::WheelCollider* wc);
  void MotorTorque(Dravo_CarController& car, engine::WheelCollider& wc, float torque);
  void Steering(const Dravo_CarController& car, engine::WheelCollider& wc);
  void BrakeTorque(Dravo_CarController& car, engine::WheelCollider& wc, float brake);
  static bool OverTorque(const Dravo_CarController& car);
  void SkidMarks();
  void Frictions(engine::WheelCollider& wc);
  void Audio();
  void SetGroundParticleActive(size_t index, bool active);

  // Skid marks, the skid sound and ground particles are laid and switched here; with no
  // skid-mark manager or particle systems in the scene yet, they do nothing.
  // The shared skid-mark manager of the settings.
  void SetupSkidmarks();
  // Lays one mark on the shared manager and returns its index (-1 while there is none).
  int AddSkidMark(const engine::Vector3& point, const engine::Vector3& normal, float intensity,
                  float width, int lastIndex);
  // Creates the skid sound source ("Skid Sound AudioSource": min 5, max 50, volume 0, looping,
  // playing), on the car when shared, else on this wheel.
  void CreateSkidSound(bool shared);
  // Switches the emission of ground particle system `index`.
  void SetGroundParticleEmission(size_t index, bool emit);
};

}  // namespace tervane
