/*
 * Runs one wheel of a car. Each frame it applies drive, steering and brakes to the engine wheel;
 * each physics step it reads the ground contact and sets grip, damping and skid sound from it.
 * Both do nothing until Initialize has succeeded. The contact and slip found in the physics step
 * are kept in members, and the traction control and ABS checks of later frames read them. Wheels
 * of one car also work together through the car's flags and by comparing slip to decide who drives
 * a shared skid sound.
 */
#include "vehicles/dravo_wheel_collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/audio/audio_utility.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/vector_math.h"
#include "vehicles/dravo_car_controller.h"

namespace tervane {

using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;

namespace {
// Car body mass per wheel mass.
constexpr float kWheelMassShare = 15;
// Initialize writes this spring and travel to the wheel, replacing the values its collider came
// with.
constexpr float kSuspensionSpring = 100000;
constexpr float kSuspensionDistance = 0.15f;
// Metres per second below which a car lays no marks and its skid sound fades.
constexpr float kMovingSpeed = 1;
// Wheel rpm times radius over this is the wheel's ground speed in km/h.
constexpr float kRpmRadiusPerKmh = 2.9f;
// Between these speeds (km/h) the forward grip is full, for a clean launch and shifts.
constexpr float kFullGripFromKmh = 16;
// Both bounds are exclusive: at exactly 16 or 34 km/h the wheel keeps its default stiffness.
constexpr float kFullGripToKmh = 34;
// The skid sound's pitch falls from this as it grows louder.
constexpr float kSkidPitchQuiet = 1.3f;
// At full volume the pitch is 1.3 - 0.4 = 0.9.
constexpr float kSkidPitchDrop = 0.4f;
}  // namespace

// ---- set-up ---------------------------------------------------------------------------------

void Dravo_WheelCollider::Awake() {
  if (!initialized) Initialize();
}

// The order matters: the starting curves are saved before anything changes the collider's grip. A
// missing ground table or wheel collider returns early with initialized still false, which keeps
// Update and FixedUpdate idle.
void Dravo_WheelCollider::Initialize() {
  DravoGroundMaterials = Dravo_GroundMaterials::Instance();
  DravoSettings = Dravo_Settings::Instance();
  if (!DravoGroundMaterials || DravoGroundMaterials->frictions.empty()) {
    engine::Log::Error("Dravo_WheelCollider: the ground materials asset is missing or empty");
    return;
  }
  physicsFrictions = DravoGroundMaterials->frictions;
  // Lets Update switch the particle objects off once waitTime drops below zero, even if the wheel
  // has not slipped yet.
  ap = true;
  carController = GetComponentInParent<Dravo_CarController>(true);
  if (carController) rigid = carController->GetComponent<engine::Rigidbody>();
  // The car's own body is preferred; otherwise a body found on this object or above it is used.
  if (!rigid) rigid = GetComponentInParent<engine::Rigidbody>(true);
  wheelCollider = GetComponent<engine::WheelCollider>();
  if (!wheelCollider) {
    engine::Log::Error("Dravo_WheelCollider: no wheel collider on " + gameObject()->name());
    return;
  }

  if (DravoSettings && !DravoSettings->dontUseSkidmarks) SetupSkidmarks();

  engine::WheelCollider& wc = *wheelCollider;
  // A 1500 kg body gives each wheel a mass of 100.
  if (rigid) wc.mass = rigid->mass() / kWheelMassShare;
  forwardFrictionCurve = wc.forwardFriction;
  sidewaysFrictionCurve = wc.sidewaysFriction;
  // These copies keep the collider's original grip. Frictions changes only the working curves, and
  // SetProperBehaviourSettings goes back to these.
  startForwardFrictionCurve = wc.forwardFriction;
  startSidewaysFrictionCurve = wc.sidewaysFriction;
  orgForwardStiffness = forwardFrictionCurve.stiffness;
  orgSidewaysStiffness = sidewaysFrictionCurve.stiffness;
  // Kept apart because FixedUpdate overwrites orgForwardStiffness on every step.
  defaultOrgForwardStiffnes = orgForwardStiffness;
  startForceAppPointDistance = wc.forceAppPointDistance;
  // Must follow the copies above, since it writes them to the collider; run earlier, it would
  // write values not yet read from it.
  SetProperBehaviourSettings();
  wc.suspensionSpring.spring = kSuspensionSpring;
  wc.suspensionDistance = kSuspensionDistance;

  const bool shared = !DravoSettings || DravoSettings->useSharedAudioSources;
  // The path is searched from the car, not from this wheel, so all its wheels find the same
  // source.
  if (shared && carController) {
    std::string path =
        std::string(Dravo_CarController::kAllAudioSourcesName) + "/" + kSkidSoundName;
    if (engine::Transform* t = carController->transform()->Find(path))
      audioSource = t->GetComponent<engine::AudioSource>();
  }
  if (!audioSource) CreateSkidSound(shared);
  if (audioSource) AudioUtility::SetAudioGroup(audioSource.get(), AudioGroup::Car);

  if (!DravoSettings || !DravoSettings->dontUseAnyParticleEffects) {
    allWheelParticles.clear();
    // One slot is added per ground entry, empty when that entry has no particles, so that index i
    // means the same ground in both lists.
    for (size_t i = 0; i < physicsFrictions.size(); ++i) {
      engine::GameObject* particles = nullptr;
      if (engine::GameObject* source = physicsFrictions[i].groundParticles.get()) {
        particles = engine::Instantiate(source, transform());
        particles->transform()->SetLocalPositionAndRotation(engine::Vec3::zero,
                                                            engine::Quaternion(1, 0, 0, 0));
      }
      allWheelParticles.emplace_back(particles);
      SetGroundParticleEmission(i, false);
    }
  }

  if (carController) {
    // The tag comes from which of the car's four wheel references points at this wheel, and the
    // ESP code in Update picks wheels by it. A wheel matching none keeps its earlier tag.
    const Dravo_CarController& car = *carController;
    if (car.RearLeftWheelCollider.get() == this) wheelTag = wheelTag_RearLeft;
    if (car.RearRightWheelCollider.get() == this) wheelTag = wheelTag_RearRight;
    if (car.FrontLeftWheelCollider.get() == this) wheelTag = wheelTag_FrontLeft;
    if (car.FrontRightWheelCollider.get() == this) wheelTag = wheelTag_FrontRight;
  }
  initialized = true;
}

void Dravo_WheelCollider::Start() {
  // Lists the car's other wheels, leaving out this one, for the slip comparison in isSkidding.
  allWheelColliders.clear();
  if (!carController) return;
  for (auto& w : carController->allWheelColliders)
    if (w && w.get() != this) allWheelColliders.push_back(w);
}

// ---- operations -----------------------------------------------------------------------------

Dravo_CarController* Dravo_WheelCollider::heldCarController() const {
  return held_.Get(kHeldCar, carController);
}

void Dravo_WheelCollider::WheelAlign() {
  Align(held_.Get(kHeldModel, wheelModel), heldWheelCollider());
}

void Dravo_WheelCollider::Align(engine::Transform* model, engine::WheelCollider* wc) {
  if (!model || !wc) return;
  engine::Vector3 position;
  engine::Quaternion rotation;
  wc->GetWorldPose(position, rotation);
  model->SetPositionAndRotation(position, rotation);
}

bool Dravo_WheelCollider::CheckGrounded() { return Grounded(heldWheelCollider()); }

bool Dravo_WheelCollider::Grounded(const engine::WheelCollider* wc) {
  // Clears the previous contact first, so a wheel that has left the ground does not go on
  // reporting its old slip.
  wheelHit = engine::WheelHit{};
  isGrounded = wc && wc->GetGroundHit(wheelHit);
  return isGrounded;
}

float Dravo_WheelCollider::TractionControlTorque(float torque, float forwardSlip, float strength,
                                                 bool& acting) {
  // Bounds the correction by the torque's own size, so a positive torque can fall to zero but not
  // turn negative.
  const float limit = std::fabs(torque);
  if (forwardSlip > kTractionControlSlip) {
    acting = true;
    // With torque 1000, slip 0.5 and strength 1, and the slip above the threshold, 500 is taken
    // off and 500 remains.
    return torque - Clamp(forwardSlip * torque * strength, 0.0f, limit);
  }
  acting = false;
  // For positive torque, slip from zero up to the threshold changes nothing, while negative slip
  // still reduces it: 1000 at slip -0.2 and strength 1 becomes 800, with acting false.
  return torque + Clamp(forwardSlip * torque * strength, -limit, 0.0f);
}

// Looks up the car and the engine wheel for outside callers. Update already holds both and calls
// MotorTorque directly.
void Dravo_WheelCollider::ApplyMotorTorque(float torque) {
  Dravo_CarController* car = heldCarController();
  engine::WheelCollider* wc = heldWheelCollider();
  if (car && wc) MotorTorque(*car, *wc, torque);
}

void Dravo_WheelCollider::MotorTorque(Dravo_CarController& car, engine::WheelCollider& wc,
                                      float torque) {
  if (car.TCS) {
    // Below this wheel speed the torque passes through uncorrected and the flag is cleared.
    if (std::fabs(wc.rpm()) >= kTractionControlMinRpm) {
      bool acting = false;
      torque = TractionControlTorque(torque, wheelHit.forwardSlip, car.TCSStrength, acting);
      // The flag belongs to the car, so it shows the result of whichever wheel wrote it last.
      car.TCSAct = acting;
    } else {
      car.TCSAct = false;
    }
  }
  // Comes after traction control, so its zero is final.
  if (OverTorque(car)) torque = 0;
  float curve = 0;
  // A gear outside the curve list leaves the factor at 0 and the wheel undriven. Otherwise the
  // gear's curve is read at the wheel speed from the last physics step; multiplying by direction
  // makes backward speed positive in reverse.
  if (car.currentGear >= 0 && car.currentGear < static_cast<int>(car.engineTorqueCurve.size()))
    curve = car.engineTorqueCurve[car.currentGear].Evaluate(wheelRPMToSpeed * car.direction);
  // Any factor at zero cuts the drive, as does a clutch at 1. Torque 200 with half gas, boost 1,
  // clutch 0 and curve 1 gives 100 forwards, or -100 when direction is -1.
  wc.motorTorque =
      car.GasInput() * car.boostInput * torque * (1 - car.clutchInput) * curve * car.direction;
  // Each wheel that applies drive also refreshes the car's engine sound, so this runs several
  // times a frame on a car with several wheels.
  car.ApplyEngineSound(wc.motorTorque);
}

void Dravo_WheelCollider::ApplySteering() {
  const Dravo_CarController* car = heldCarController();
  engine::WheelCollider* wc = heldWheelCollider();
  if (car && wc) Steering(*car, *wc);
}

void Dravo_WheelCollider::Steering(const Dravo_CarController& car, engine::WheelCollider& wc) {
  const float a = car.steerAngle;
  float input = car.steerInputUsed();
  // The drift angle follows the wheel's sideways slip, whose sign steers into the slide.
  if (car.applyCounterSteering && car.currentGear > 0) input += car.driftAngle;
  // The limit applies after counter-steering is added, so a slide cannot push the wheel past its
  // lock: angle 40 with input 1.2 gives 48, cut to 40. The angle must not be negative, or the
  // bounds swap.
  steerAngle = Clamp(a * input, -a, a);
  wc.steerAngle = steerAngle;
}

void Dravo_WheelCollider::ApplyBrakeTorque(float brake) {
  Dravo_CarController* car = heldCarController();
  engine::WheelCollider* wc = heldWheelCollider();
  if (car && wc) BrakeTorque(*car, *wc, brake);
}

void Dravo_WheelCollider::BrakeTorque(Dravo_CarController& car, engine::WheelCollider& wc,
                                      float brake) {
  // The brake value is a torque, so Clamp01 turns anything from 1 upward into 1 and the slip alone
  // is compared: 2000 at slip -0.4 gives 0.4. While the handbrake is above 0.1 the flag keeps its
  // last value.
  if (car.ABS && car.handbrakeInput <= 0.1f)
    car.ABSAct = Clamp01(brake) * std::fabs(wheelHit.forwardSlip) >= car.ABSThreshold;
  wc.brakeTorque = brake;
}

bool Dravo_WheelCollider::OverTorque() const {
  const Dravo_CarController* car = heldCarController();
  // A wheel without a car counts as over the limit, which means no drive.
  return !car || OverTorque(*car);
}

bool Dravo_WheelCollider::OverTorque(const Dravo_CarController& car) {
  // True for a stopped engine as well as for a car above its top speed.
  return car.speed > car.maxspeed || !car.engineRunning;
}

void Dravo_WheelCollider::SetProperBehaviourSettings() {
  if (!wheelCollider) return;
  // Undoes the stiffness set for the current ground. The next physics step sets it again through
  // Frictions.
  forwardFrictionCurve = startForwardFrictionCurve;
  sidewaysFrictionCurve = startSidewaysFrictionCurve;
  wheelCollider->forwardFriction = forwardFrictionCurve;
  wheelCollider->sidewaysFriction = sidewaysFrictionCurve;
  wheelCollider->forceAppPointDistance = startForceAppPointDistance;
}

engine::WheelFrictionCurve Dravo_WheelCollider::SetFrictionCurves(engine::WheelFrictionCurve curve,
                                                                  float extremumSlip,
                                                                  float extremumValue,
                                                                  float asymptoteSlip,
                                                                  float asymptoteValue) {
  // The curve is a copy, so the caller's own is untouched and the result must be assigned.
  // Stiffness carries over unchanged.
  curve.extremumSlip = extremumSlip;
  curve.extremumValue = extremumValue;
  curve.asymptoteSlip = asymptoteSlip;
  curve.asymptoteValue = asymptoteValue;
  return curve;
}

// True when another wheel slips more than this one, whatever the amounts. With slips of 0.6 and
// 0.4, the first wheel gets false and the second true. The comparison is strict, so equal wheels
// both get false.
bool Dravo_WheelCollider::isSkidding() const {
  for (auto& w : allWheelColliders)
    if (w && w->totalSlip > totalSlip) return true;
  return false;
}

void Dravo_WheelCollider::StopAllEffect() {
  for (size_t i = 0; i < allWheelParticles.size(); ++i) {
    SetGroundParticleEmission(i, false);
    SetGroundParticleActive(i, false);
  }
}

void Dravo_WheelCollider::SetGroundParticleActive(size_t index, bool active) {
  // The list is empty when particles are turned off, and a slot can be empty too, so both are
  // checked.
  if (index >= allWheelParticles.size()) return;
  if (engine::GameObject* go = allWheelParticles[index].get()) go->SetActive(active);
}

// ---- every frame ----------------------------------------------------------------------------

void Dravo_WheelCollider::Update() {
  if (!initialized) return;
  held_.Stamp();
  Dravo_CarController* carp = held_.Held(kHeldCar, carController);
  if (!carp) return;
  Dravo_CarController& car = *carp;
  deltaTime = engine::Time::deltaTime();
  engine::WheelCollider* wc = held_.Held(kHeldWheel, wheelCollider);
  Align(held_.Held(kHeldModel, wheelModel), wc);
  // Without its engine wheel a wheel applies nothing.
  if (wc) {
    // Half the engine torque is offered, on either axle, before the factors in MotorTorque: 400
    // becomes 200.
    MotorTorque(car, *wc, car.engineTorque * 0.5f);
    if (isFront()) Steering(car, *wc);

    // The pedal gives rear wheels half the torque of front ones, and a handbrake above 0.1 takes
    // over from it. With brakeTorque 2000, a full pedal means 2000 in front and 1000 behind, and a
    // full handbrake means 3000 behind.
    const bool rear = !isFront();
    if (car.handbrakeInput <= 0.1f)
      BrakeTorque(car, *wc, car.brakeTorque * Clamp01(car.BrakeInput()) * (rear ? 0.5f : 1.0f));
    else if (rear)
      BrakeTorque(car, *wc, car.brakeTorque * 1.5f * car.handbrakeInput);

    // Runs after the pedal and handbrake because BrakeTorque assigns instead of adding: the last
    // call in the frame decides the torque.
    if (car.ESP) {
      const float esp = car.brakeTorque * car.ESPStrength;
      // The sign of the slip picks the side. With brakeTorque 2000, strength 0.5 and frontSlip
      // -0.3, the rear left wheel brakes with 300.
      if (car.underSteering) {
        if (wheelTag == wheelTag_RearLeft)
          BrakeTorque(car, *wc, esp * std::max(-car.frontSlip, 0.0f));
        if (wheelTag == wheelTag_RearRight)
          BrakeTorque(car, *wc, esp * std::max(car.frontSlip, 0.0f));
      }
      // Oversteer is handled the same way on the front wheels, using the rear axle's slip.
      if (car.overSteering) {
        if (wheelTag == wheelTag_FrontLeft)
          BrakeTorque(car, *wc, esp * std::max(-car.rearSlip, 0.0f));
        if (wheelTag == wheelTag_FrontRight)
          BrakeTorque(car, *wc, esp * std::max(car.rearSlip, 0.0f));
      }
    }
  }

  waitTime -= deltaTime;
  // The flag makes this run once per slide; Frictions sets it again, and restarts the timer, when
  // the wheel slips enough.
  if (waitTime < 0 && ap) {
    for (size_t i = 0; i < allWheelParticles.size(); ++i) SetGroundParticleActive(i, false);
    ap = false;
  }
}

// ---- every physics step ---------------------------------------------------------------------

void Dravo_WheelCollider::FixedUpdate() {
  if (!initialized) return;
  held_.Stamp();
  const Dravo_CarController* car = held_.Held(kHeldCar, carController);
  if (!car) return;
  engine::WheelCollider* wcp = held_.Held(kHeldWheel, wheelCollider);
  // The contact of the last physics step, whatever the car's control state.
  Grounded(wcp);
  // Without its engine wheel there is no spin to read and no grip to set.
  if (!wcp) return;
  const float scale = car->transform()->lossyScale().y;
  engine::WheelCollider& wc = *wcp;
  // At 500 rpm, radius 0.35 and scale 1 this is 175 / 2.9, about 60 km/h. It keeps the sign of the
  // spin.
  wheelRPMToSpeed = wc.rpm() * wc.radius / kRpmRadiusPerKmh * scale;
  const float carSpeed = car->speed;
  // Frictions uses this value only where no ground entry matches; a matching entry brings its own
  // stiffness.
  orgForwardStiffness =
      carSpeed > kFullGripFromKmh && carSpeed < kFullGripToKmh ? 1.0f : defaultOrgForwardStiffnes;
  // The order is needed: SkidMarks works out the slip amounts the next two read, and Frictions
  // chooses the clip that Audio plays.
  SkidMarks();
  Frictions(wc);
  Audio();
}

void Dravo_WheelCollider::SkidMarks() {
  wheelSlipAmountSideways = std::fabs(wheelHit.sidewaysSlip);
  wheelSlipAmountForward = std::fabs(wheelHit.forwardSlip);
  // Forward slip counts half: 0.4 sideways and 0.2 forward give 0.5.
  totalSlip = wheelSlipAmountSideways + 0.5f * wheelSlipAmountForward;
  // The return comes after the slip amounts because friction, sound and the other wheels'
  // isSkidding need them even without skid marks.
  if (!hasSkidmarks) return;
  const engine::Vector3 velocity = rigid ? rigid->velocity() : engine::Vec3::zero;
  // Spinning or locking needs twice the slip that sliding does: with startSlipValue 0.2, the
  // limits are 0.6 forward and 0.3 sideways.
  if ((wheelSlipAmountSideways > 1.5f * startSlipValue ||
       wheelSlipAmountForward > 3 * startSlipValue) &&
      engine::Vec3::Magnitude(velocity) > kMovingSpeed) {
    lastSkidmark =
        AddSkidMark(wheelHit.point + velocity * engine::Time::fixedDeltaTime(), wheelHit.normal,
                    Clamp01(totalSlip - startSlipValue), kSkidMarkWidth, lastSkidmark);
  } else {
    lastSkidmark = -1;
  }
}

void Dravo_WheelCollider::Frictions(engine::WheelCollider& wc) {
  // Entry 0 is the fallback below, so the table must not be empty past this point.
  if (physicsFrictions.empty()) return;
  // A contact without a material keeps -1 and so matches entries that have no material either.
  int m = -1;
  if (isGrounded && wheelHit.collider && wheelHit.collider->sharedMaterial())
    m = wheelHit.collider->sharedMaterial()->GetInstanceID();
  const bool particles = !DravoSettings || !DravoSettings->dontUseAnyParticleEffects;
  bool contacted = false;
  // The loop does not stop at a match, so if several entries share an id, the last one sets the
  // grip, damping and clip.
  for (size_t i = 0; i < physicsFrictions.size(); ++i) {
    const GroundMaterialFrictions& f = physicsFrictions[i];
    if (!isGrounded || f.materialInstanceId != m) continue;
    contacted = true;
    forwardFrictionCurve.stiffness = f.forwardStiffness;
    sidewaysFrictionCurve.stiffness = f.sidewaysStiffness * tractionHelpedSidewaysStiffness;
    wc.forwardFriction = forwardFrictionCurve;
    wc.sidewaysFriction = sidewaysFrictionCurve;
    wc.wheelDampingRate = f.damp;
    audioClip = f.groundSound;
    if (particles) {
      if (f.slip < wheelSlipAmountSideways || f.slip < wheelSlipAmountForward) {
        SetGroundParticleEmission(i, true);
        SetGroundParticleActive(i, true);
        // Restarted on each step with enough slip, so the particle objects stay active for this
        // long after the last one.
        waitTime = kParticleLingerSeconds;
        ap = true;
      } else {
        SetGroundParticleEmission(i, false);
      }
    }
  }
  // In the air or on unlisted ground the wheel uses its own stiffness, but takes damping and sound
  // from the first entry.
  if (!contacted) {
    forwardFrictionCurve.stiffness = orgForwardStiffness;
    sidewaysFrictionCurve.stiffness = orgSidewaysStiffness * tractionHelpedSidewaysStiffness;
    wc.forwardFriction = forwardFrictionCurve;
    wc.sidewaysFriction = sidewaysFrictionCurve;
    wc.wheelDampingRate = physicsFrictions[0].damp;
    audioClip = physicsFrictions[0].groundSound;
  }
  if (particles && wheelSlipAmountSideways <= startSlipValue &&
      wheelSlipAmountForward <= startSlipValue)
    for (size_t i = 0; i < allWheelParticles.size(); ++i) SetGroundParticleEmission(i, false);
}

void Dravo_WheelCollider::Audio() {
  if (!audioSource) return;
  const bool shared = !DravoSettings || DravoSettings->useSharedAudioSources;
  // With a shared source, wheels that slip less leave it alone; otherwise they would pull its
  // volume and clip in different directions.
  if (shared && isSkidding()) return;
  engine::AudioSource& source = *audioSource;
  // A step of 0.02 s gives 0.1, so the volume closes a tenth of its gap each time.
  const float ease = Clamp01(5 * engine::Time::deltaTime());
  if (totalSlip > startSlipValue) {
    if (source.clip != audioClip) source.clip = audioClip;
    if (!source.isPlaying()) source.Play();
    const float moving = rigid ? engine::Vec3::Magnitude(rigid->velocity()) : 0;
    if (moving > kMovingSpeed) {
      source.volume = Lerp(source.volume, Clamp01(totalSlip - startSlipValue), ease);
      // Uses the volume just eased, so pitch follows it smoothly: volume 0.5 gives 1.1.
      source.pitch = kSkidPitchQuiet - kSkidPitchDrop * Clamp01(source.volume);
    } else {
      // A wheel slipping on a nearly still car fades out but is not stopped here, so the sound can
      // swell again without a restart.
      source.volume = Lerp(source.volume, 0, ease);
    }
  } else {
    source.volume = Lerp(source.volume, 0, ease);
    // Easing only approaches zero, so the small limit is what ends playback.
    if (source.volume <= 0.05f && source.isPlaying()) source.Stop();
  }
}

// ---- skid marks, skid sound and ground particles ----------------------------------------------

void Dravo_WheelCollider::SetupSkidmarks() { hasSkidmarks = static_cast<bool>(skidmarks); }
int Dravo_WheelCollider::AddSkidMark(const engine::Vector3&, const engine::Vector3&, float, float,
                                     int) {
  return -1;
}
void Dravo_WheelCollider::CreateSkidSound(bool) {}
void Dravo_WheelCollider::SetGroundParticleEmission(size_t, bool) {}

// ---- fields ---------------------------------------------------------------------------------

void Dravo_WheelCollider::Fields(engine::FieldVisitor& v) {
  // Working state such as waitTime is visited along with the tunable values. The saved starting
  // curves are not; Initialize reads them from the collider.
  v("DravoSettings", DravoSettings);
  v("DravoGroundMaterials", DravoGroundMaterials);
  v("wheelCollider", wheelCollider);
  v("carController", carController);
  v("rigid", rigid);
  v("allWheelColliders", allWheelColliders);
  v("wheelModel", wheelModel);
  v("caliperTransform", caliperTransform);
  v("skidmarks", skidmarks);
  v("hasSkidmarks", hasSkidmarks);
  v("wheelRPMToSpeed", wheelRPMToSpeed);
  v("isGrounded", isGrounded);
  v("wheelSlipAmountForward", wheelSlipAmountForward);
  v("wheelSlipAmountSideways", wheelSlipAmountSideways);
  v("totalSlip", totalSlip);
  v("steerAngle", steerAngle);
  v("forwardFrictionCurve", forwardFrictionCurve);
  v("sidewaysFrictionCurve", sidewaysFrictionCurve);
  v("orgForwardStiffness", orgForwardStiffness);
  v("orgSidewaysStiffness", orgSidewaysStiffness);
  v("tractionHelpedSidewaysStiffness", tractionHelpedSidewaysStiffness);
  v("minForwardStiffness", minForwardStiffness);
  v("maxForwardStiffness", maxForwardStiffness);
  v("minSidewaysStiffness", minSidewaysStiffness);
  v("maxSidewaysStiffness", maxSidewaysStiffness);
  v("startSlipValue", startSlipValue);
  v("lastSkidmark", lastSkidmark);
  v("audioSource", audioSource);
  v("audioClip", audioClip);
  v("allWheelParticles", allWheelParticles);
  v("waitTime", waitTime);
  v("wheelTag", wheelTag);
  v("initialized", initialized);
}

}  // namespace tervane
