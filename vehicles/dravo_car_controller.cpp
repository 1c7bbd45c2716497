/*
 * Runs one car's engine, gearbox, clutch, stability helpers and inputs. Awake, OnEnable and Start
 * gather the wheels and settings and capture the base torque and steering values. Update then
 * prepares the inputs each frame, and FixedUpdate does the driving in a fixed order: gravity,
 * ground contacts, forces, Engine, GearBox, Clutch, then the helpers. The steps hand results on
 * through shared fields such as speed, clutchInput, idleInput, cutGas and driftingNow, and some of
 * these are read one step after they were written. Gear shifts and engine starts are routines that
 * wait and then change the same fields. Without canControl, a physics step stops after gravity and
 * the wheel contacts.
 */
#include "vehicles/dravo_car_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/constant_parameters.h"

namespace tervane {

using engine::Quaternion;
using engine::Vector3;
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;

namespace {
using engine::Mathf::Rad2Deg;
// Below this much fuel the engine gives no more throttle.
constexpr float kFuelReserve = 0.25f;
// Top speed per gear and the rev ceiling run this far past their nominal values.
constexpr float kTopSpeedHeadroom = 1.1f;
constexpr float kRevHeadroom = 1.1f;
constexpr float kKmhPerMs = 3.6f;
// Brake held this hard at a stop selects reverse.
constexpr float kReverseBrakeInput = 0.9f;
// Gears shift down once the speed falls below this share of the lower gear's shift-up speed.
constexpr float kDownshiftShare = 0.8f;
// The clutch stays in at first gear until the launch has this far to go.
constexpr float kLaunchClutchMargin = 0.25f;
// Rear sideways slip above this is a drift; the drift angle follows it at this share.
constexpr float kDriftSlip = 0.25f;
constexpr float kDriftAngleShare = 0.75f;
// Share of the velocity the brakes take away per second at full brake, besides the wheels.
constexpr float kBrakeDampingPerSecond = 0.7f;
// Shared empty list, so the clip getters can return a reference even when there are no settings.
const std::vector<engine::Ref<engine::AudioClip>> kNoClips;

float Abs(float v) { return std::fabs(v); }
}  // namespace

// ---- settings and inputs --------------------------------------------------------------------

bool Dravo_CarController::automaticGear() const {
  // Without the settings asset the car counts as manual, so GearBox starts no shifts.
  return settings_ ? settings_->useAutomaticGear : false;
}

const std::vector<engine::Ref<engine::AudioClip>>& Dravo_CarController::gearShiftingClips() const {
  return settings_ ? settings_->gearShiftingClips : kNoClips;
}
const std::vector<engine::Ref<engine::AudioClip>>& Dravo_CarController::crashClips() const {
  return settings_ ? settings_->crashClips : kNoClips;
}
// Null when the settings are missing, as with the other single-clip getters, so callers must cope
// with having no clip.
engine::AudioClip* Dravo_CarController::reversingClip() const {
  return settings_ ? settings_->reversingClip.get() : nullptr;
}
engine::AudioClip* Dravo_CarController::windClip() const {
  return settings_ ? settings_->windClip.get() : nullptr;
}
engine::AudioClip* Dravo_CarController::brakeClip() const {
  return settings_ ? settings_->brakeClip.get() : nullptr;
}
engine::AudioClip* Dravo_CarController::turboClip() const {
  return settings_ ? settings_->turboClip.get() : nullptr;
}

// Throttle after all cut-offs, from 0 to 1. An automatic car in reverse swaps the pedals: with
// direction -1 and brakeInput 0.8 this gives 0.8, and BrakeInput gives whatever gasInput holds.
// Code that needs the pedal itself, such as the reverse selection in GearBox, reads the raw field
// instead.
float Dravo_CarController::GasInput() const {
  if (fuelInput <= kFuelReserve) return 0;
  if (changingGear || cutGas) return 0;
  float raw = gasInput;
  if (automaticGear() && !semiAutomaticGear) raw = direction == 1 ? gasInput : brakeInput;
  return Clamp01(raw);
}

// Counterpart of GasInput with the same pedal swap. In a fully automatic car the rev limiter's
// cutGas zeroes this value as well.
float Dravo_CarController::BrakeInput() const {
  float raw = brakeInput;
  if (automaticGear() && !semiAutomaticGear) {
    if (cutGas) return 0;
    raw = direction == 1 ? brakeInput : gasInput;
  }
  return Clamp01(raw);
}

// ---- engine state ---------------------------------------------------------------------------

void Dravo_CarController::EnableEngineControl() {
  // Control returns at once but the engine does not: after DisableEngineControl fuelInput is 0, so
  // GasInput stays 0 until the start routine refills it a second later.
  RunStartEngineDelayed();
  canControl = true;
  handbrakeInput = 0;
}

// A pending engine start is stopped here and in KillEngine: left running, it would switch the
// engine of a parked or exploded car back on a second later.
void Dravo_CarController::DisableEngineControl() {
  StopStartEngineDelayed();
  engineRunning = false;
  fuelInput = 0;
  canControl = false;
  handbrakeInput = 1;
  // GearBox, which calls ReverseSound, is not reached without control, so a playing reverse sound
  // is stopped here.
  if (reversingSound && reversingSound->isPlaying()) reversingSound->Stop();
}

// The car is already shut down when the listeners of OnEngineDead run.
void Dravo_CarController::EngineDead() {
  DisableEngineControl();
  OnEngineDead.Invoke();
}

// Cuts only the engine. Unlike DisableEngineControl it leaves canControl, the handbrake and the
// reverse sound as they are.
void Dravo_CarController::KillEngine() {
  StopStartEngineDelayed();
  engineRunning = false;
  fuelInput = 0;
}

void Dravo_CarController::StartEngine() { RunStartEngineDelayed(); }

// Call this after giving engineTorque a new normal value. FixedUpdate overwrites engineTorque with
// one of these two values on each controlled step, so a change not captured here is lost.
void Dravo_CarController::RecalculateTorque() {
  defaultEngineTorque = engineTorque;
  driftEngineTorque = kDriftTorqueFactor * engineTorque;
}

// Undoes parking for the four named wheels and the body: the wheels work again and the body may
// move and turn freely.
void Dravo_CarController::PrepCarPhyics() {
  for (Dravo_WheelCollider* w : {FrontLeftWheelCollider.get(), FrontRightWheelCollider.get(),
                                 RearLeftWheelCollider.get(), RearRightWheelCollider.get()})
    if (w) w->SetEnabled(true);
  if (rigid) rigid->SetConstraints(engine::RigidbodyConstraints::None);
}

// Goes through the whole gathered list, so extra wheels beyond the four named ones are realigned
// too.
void Dravo_CarController::ResetWheels() {
  for (auto& w : allWheelColliders) {
    if (!w) continue;
    w->WheelAlign();
    w->StopAllEffect();
  }
}

// One start at a time: a second start replaces the first instead of running beside it.
void Dravo_CarController::RunStartEngineDelayed() {
  StopStartEngineDelayed();
  startEngineRoutine_.handle = StartRoutine(StartEngineDelayed());
}

void Dravo_CarController::StopStartEngineDelayed() {
  if (startEngineRoutine_.handle) StopRoutine(startEngineRoutine_.handle);
  // Clearing the handle lets this be called again with nothing pending, as DisableEngineControl,
  // KillEngine and a new start all do.
  startEngineRoutine_.handle = {};
}

// The engine counts as off for the first second while the start sound plays. Then it runs with
// full fuel, which also lifts the fuel cut in GasInput.
engine::Routine Dravo_CarController::StartEngineDelayed() {
  engineRunning = false;
  PlayEngineStartSound();
  co_await engine::WaitForSeconds(1);
  engineRunning = true;
  fuelInput = 1;
  co_await engine::WaitForSeconds(1);
}

// While changingGear is set, GasInput gives 0, Clutch aims for fully in above first gear, and
// GearBox starts no further shift. The new gear takes effect only after gearShiftingDelay.
engine::Routine Dravo_CarController::ChangingGear(int gear) {
  changingGear = true;
  PlayGearShiftingSound();
  co_await engine::WaitForSeconds(gearShiftingDelay);
  // A gear of -1 stands for reverse. It is stored as gear 0 with direction -1, so currentGear
  // stays a valid index and reverse shares the first gear's speed limit.
  if (gear == -1) {
    currentGear = 0;
    direction = -1;
  } else {
    currentGear = gear;
    direction = 1;
  }
  changingGear = false;
}

// ---- gear tables ----------------------------------------------------------------------------

// The curves are built from (time, value) keys with flat tangents (slope 0 at every key), so a
// curve eases in and out of each key and never overshoots between two of them.
void Dravo_CarController::TorqueCurve() {
  // Speed tables are refreshed on each call, and the torque curves only when their inputs changed.
  // FixedUpdate calls this before Engine and GearBox because both index these tables.
  const int n = totalGears;
  if (n > 0) {
    if (static_cast<int>(maxSpeedForGear.size()) != n) maxSpeedForGear.assign(n, 0);
    // There is one shift point between each pair of neighbouring gears, so the list is one shorter
    // than the gear count and empty for a single gear.
    if (static_cast<int>(targetSpeedForGear.size()) != n - 1) targetSpeedForGear.assign(n - 1, 0);
    // With 5 gears and maxspeed 200, first gear reaches 0.2 * 1.1 * 200 = 44 and fifth reaches
    // 220.
    for (int i = 0; i < n; ++i)
      maxSpeedForGear[i] = Clamp01(static_cast<float>(i + 1) / n) * kTopSpeedHeadroom * maxspeed;
    // With the same 5 gears, maxspeed 200 and a threshold of 0.8, the first shift comes at 0.2 *
    // 200 * 0.8 = 32. With the option off, authored shift speeds stay, unless their count did not
    // fit and they were zeroed above.
    if (autoGenerateTargetSpeedsForChangingGear)
      for (int i = 0; i < n - 1; ++i)
        targetSpeedForGear[i] =
            Clamp01(static_cast<float>(i + 1) / n) * maxspeed * Clamp01(gearShiftingThreshold);
  }
  if (!autoGenerateGearCurves) return;
  // This runs on each controlled physics step, so the curves are rebuilt only when the top speed
  // or the shifting threshold differs from the last build.
  if (orgMaxSpeed == maxspeed && orgGearShiftingThreshold == gearShiftingThreshold) return;
  // A car without gears is given one. The org values are not stored on this path, so the next call
  // does not return early and builds the tables and the curve.
  if (n <= 0) {
    totalGears = 1;
    return;
  }
  engineTorqueCurve.assign(n, engine::AnimationCurve{});
  // A rebuild drops the car into first gear, so changing maxspeed while driving also resets the
  // gear.
  currentGear = 0;
  // First gear has its own shape: it starts at 2, peaks at 2.5 at a fifth of the gear's top speed
  // and falls to 0 at that speed. With a top speed of 44 the peak is at 8.8.
  const float m = maxSpeedForGear[0];
  engineTorqueCurve[0].AddKey(0, 2);
  engineTorqueCurve[0].AddKey(m / 5, 2.5f);
  engineTorqueCurve[0].AddKey(m, 0);
  for (int i = 1; i < n; ++i) {
    // Here f is this gear's share of the gears and g the share of the gear below. For the second
    // of 5 gears at maxspeed 200 they are 0.4 and 0.2, giving the keys (0, 0.62), (30, 0.9), (100,
    // 0.05) and (160, -3). The negative last key makes the curve turn against the car far above
    // the gear's range.
    float f = Clamp01(static_cast<float>(i + 1) / n);
    float g = Clamp01(static_cast<float>(i) / n);
    engine::AnimationCurve& c = engineTorqueCurve[i];
    c.AddKey(0, 1 - 0.95f * f);
    c.AddKey(0.75f * maxspeed * g, 1 - 0.5f * g);
    c.AddKey(1.25f * maxspeed * f, 0.05f);
    c.AddKey(2 * maxspeed * f, -3);
  }
  orgMaxSpeed = maxspeed;
  orgGearShiftingThreshold = gearShiftingThreshold;
}

// ---- lifecycle ------------------------------------------------------------------------------

void Dravo_CarController::Awake() {
  // The settings come first because later steps here and the automaticGear and clip getters read
  // them. If they are missing the car still wakes, with the getters' fallbacks.
  settings_ = Dravo_Settings::Instance();
  if (!settings_) engine::Log::Error("Dravo_CarController: the settings asset is missing");
  gravityTimeStep = standardGravityTimeStep;
  rigid = GetComponent<engine::Rigidbody>();
  if (rigid) {
    if (settings_) rigid->SetMaxAngularVelocity(settings_->maxAngularVelocity);
    rigid->SetDrag(ConstantParameters::defaultRigidDrag);
  }
  if (turboController) InitTurbo();

  allWheelColliders.clear();
  for (Dravo_WheelCollider* w : GetComponentsInChildren<Dravo_WheelCollider>(true))
    allWheelColliders.emplace_back(w);
  // Hands a wheel its visual model only when both exist, so a wheel without a model set on the car
  // keeps the one it already has.
  auto give = [](Dravo_WheelCollider* w, engine::Transform* model) {
    if (w && model) w->wheelModel = model;
  };
  give(FrontLeftWheelCollider.get(), FrontLeftWheelTransform.get());
  give(FrontRightWheelCollider.get(), FrontRightWheelTransform.get());
  give(RearLeftWheelCollider.get(), RearLeftWheelTransform.get());
  give(RearRightWheelCollider.get(), RearRightWheelTransform.get());
  // Engine overwrites steerAngle on each controlled step, so the full low-speed angle has to be
  // kept here as the start of that blend.
  orgSteerAngle = steerAngle;

  // An existing child of this name is reused, so a car that already carries the holder does not
  // get a second one.
  engine::Transform* holder = transform()->Find(kAllContactParticlesName);
  if (!holder)
    holder = engine::GameObject::Create(kAllContactParticlesName, transform())->transform();
  allContactParticles = holder->gameObject();
  allContactParticles->SetActive(false);

  TorqueCurve();
  SoundsInitialize();
  if (runEngineAtAwake) RunStartEngineDelayed();

  // The down-force ray uses this copy, so a later change to downForceLayerCheck does not reach it.
  downForceCheckLayerBitmask = downForceLayerCheck;
  CreateDirectionMarkers();
  // The turbo is held through an interface. The cast gives null when none is fitted or when it is
  // not a component, and then there is no object to switch.
  if (auto* turbo = dynamic_cast<engine::Component*>(turboController.GetObject()))
    turbo->gameObject()->SetActive(useTurbo);
  InitHealthSystem();
}

// SteerHelper turns these two children and reads their local rotations back to compare steering
// with actual turning. Markers already set on the car are kept.
void Dravo_CarController::CreateDirectionMarkers() {
  auto make = [this](const char* name, const Vector3& local) {
    engine::Transform* t = engine::GameObject::Create(name, transform())->transform();
    t->SetLocalPosition(local);
    t->SetLocalRotation(Quaternion(1, 0, 0, 0));
    t->SetLocalScale(Vector3(0.1f, 0.1f, 3));
    return t;
  };
  if (!steeringDirection) steeringDirection = make(kSteeringDirectionName, Vector3(1, 2, 0));
  if (!velocityDirection) velocityDirection = make(kVelocityDirectionName, Vector3(-1, 2, 0));
}

// A flag left set by an interrupted shift would hold GasInput at 0 and keep GearBox from shifting,
// so enabling the car clears it.
void Dravo_CarController::OnEnable() {
  currentGear = 0;
  changingGear = false;
}

void Dravo_CarController::Start() {
  InitCollisionEffects();
  // Captured before driving begins, since FixedUpdate from then on switches engineTorque between
  // these two values.
  defaultEngineTorque = engineTorque;
  driftEngineTorque = kDriftTorqueFactor * engineTorque;
  // The body takes its centre of mass in the car's local space, so the marker's world position is
  // converted. Without a marker the body keeps its own centre.
  if (COM && rigid) rigid->SetCenterOfMass(transform()->InverseTransformPoint(COM->position()));
}

// ---- every frame ----------------------------------------------------------------------------

void Dravo_CarController::Update() {
  deltaTime = engine::Time::deltaTime();
  directionUp = transform()->up();
  // Inputs are overwritten before anything below reads them, so pedal values written by other code
  // do not move a car without control.
  if (!canControl) {
    gasInput = 0;
    brakeInput = 0;
    handbrakeInput = 1;
    boostInput = 1;
  } else if (!isAI && permanentGas) {
    // Permanent gas applies to cars that are not AI driven; an AI car keeps its own gas value.
    gasInput = 1;
  }
  Sounds();
  ResetUpsideDown();
  if (useDamage) Damage();
  _steerInput = isFollowingPath ? autoSteerInput : handSteerInput;
  // launched fills at the rate of the gas and drains by 1 per second without it. At full gas it
  // passes kLaunchClutchMargin after 0.25 seconds, which is when Clutch may let the clutch out in
  // first gear.
  float gas = GasInput();
  if (gas >= 0.1f)
    launched += gas * deltaTime;
  else
    launched -= deltaTime;
  launched = Clamp01(launched);
  if (useTurbo) UpdateTurbo();
  if (trackGameplay && trackGameplay->IsTrackMode()) UpdateRaceProgressIndex();
}

void Dravo_CarController::ResetUpsideDown() {
  if (speed >= kResetSpeed || !engineRunning || !settings_ || !settings_->autoReset) return;
  engine::Transform* t = transform();
  Vector3 euler = t->eulerAngles();
  // Euler angles run from 0 to 360, so this range means a roll of more than 60 degrees to either
  // side. A roll of 350 is only 10 degrees the other way and is left alone.
  if (!(euler.z > 60 && euler.z < 300)) return;
  resetTime += engine::Time::deltaTime();
  if (resetTime <= kResetSeconds) return;
  // Keeps the heading, drops pitch and roll, and lifts the car so it comes down onto its wheels
  // instead of being turned inside the ground.
  t->SetPositionAndRotation(t->position() + Vector3(0, kResetLift, 0),
                            engine::Quat::Euler(0, euler.y, 0));
  resetTime = 0;
}

// ---- held links ------------------------------------------------------------------------------

Dravo_CarController::StepLinks Dravo_CarController::TakeStepLinks() const {
  // Resolves the body and wheels once so the steps of one physics update can share them. The
  // indices are 0 front-left, 1 front-right, 2 rear-left and 3 rear-right. The pointers hold only
  // while the structure version stays the same.
  StepLinks links;
  links.version = engine::GameObject::structureVersion();
  links.body = heldBody();
  for (int i = 0; i < 4; ++i) {
    Dravo_WheelCollider* w = heldWheel(static_cast<HeldLink>(kHeldFrontLeft + i));
    links.wheel[i] = w;
    // Either pointer may be null, so users check the one they read; a non-null collider implies a
    // non-null wheel.
    links.wheelCollider[i] = w ? w->heldWheelCollider() : nullptr;
  }
  return links;
}

// ---- every physics step ---------------------------------------------------------------------

void Dravo_CarController::FixedUpdate() {
  // The held links are stamped before the first one is read in this step, and again below if the
  // object structure changes midway.
  held_.Stamp();
  fixedDeltaTime = engine::Time::fixedDeltaTime();
  // Only path following bends the gravity step; a car that stopped following by any route (a
  // respawn, a reset) falls normally again instead of floating.
  if (!isFollowingPath) gravityTimeStep = standardGravityTimeStep;
  // Gravity is added straight to the velocity and ahead of the control check, so a car nobody is
  // driving falls as well.
  if (engine::Rigidbody* rb = heldBody())
    rb->SetVelocity(rb->velocity() + gravityTimeStep * gravityScale);
  // The wheels' contacts are refreshed with or without control, so they are current the moment
  // a car is taken over again (after a jump-out or a respawn).
  CheckGround();
  StepLinks links = TakeStepLinks();
  if (!canControl || !links.body) return;

  if (!isSpinning) ApplyDownForce(links);
  const Dravo_WheelCollider* rearLeft = links.wheel[2];
  totalTireSlip =
      rearLeft ? Abs(rearLeft->wheelHit.sidewaysSlip) + Abs(rearLeft->wheelHit.forwardSlip) : 0;
  // Normal drag is put back on each step except during a spin, when the drag the body has at that
  // time stays.
  if (!isSpinning) links.body->SetDrag(ConstantParameters::defaultRigidDrag);
  AirStabiliser(links);
  // driftingNow still holds the previous step's result here, because DriftVariables runs further
  // down.
  engineTorque =
      driftingNow && speed < kDriftTorqueBelowSpeed ? driftEngineTorque : defaultEngineTorque;
  TorqueCurve();
  // Engine goes before GearBox because it sets the speed and canGoReverseNow that the shift
  // decisions use.
  Engine(links);
  if (canControl) {
    GearBox(links);
    // Starting a shift also plays sounds, and such work can add or remove objects. If the
    // structure changed, the pointers taken earlier may be stale, so they are taken again and the
    // step ends if the body is gone.
    if (engine::GameObject::structureVersion() != links.version) {
      held_.Stamp();
      links = TakeStepLinks();
      if (!links.body) return;
    }
    Clutch(links);
  }
  if (!isSpinning) AntiRollBars(links);
  DriftVariables(links);
  RevLimiter();
  if (steeringHelper && isGrounded) SteerHelper(links);
  if (tractionHelper && isGrounded) TractionHelper(links);
  if (ESP) ESPCheck(links);
  if (isFollowingPath) FollowPath();
  PruneSlideContacts();
  BrakeDamping(links);
}

// CheckGrounded refreshes each wheel's wheelHit, which the slip, anti-roll and drift steps read
// later, so this must run before them. The ground normal is the normalised sum of the contacts:
// (0, 1, 0) and (0.6, 0.8, 0) give about (0.32, 0.95, 0). With no contact it is straight up.
void Dravo_CarController::CheckGround() {
  Vector3 sum(0);
  int count = 0;
  for (auto& ref : allWheelColliders) {
    Dravo_WheelCollider* w = heldWheel(ref);
    if (!w || !w->CheckGrounded()) continue;
    sum += w->wheelHit.normal;
    ++count;
  }
  isFullGrounded = count == 4;
  isGrounded = count > 0;
  groundedNormal = count > 0 ? engine::Vec3::Normalize(sum) : engine::Vec3::up;
}

void Dravo_CarController::ApplyDownForce(const StepLinks& links) {
  // The ray is cast only when the index is 0, and its result is reused for the steps between. With
  // an interval of 3 the index runs 0, 1, 2, 0.
  if (raycastFrameIndex == 0) {
    // The ray starts inside the car: its own colliders do not count as ground. The track under
    // the wheels, as their rays found it, answers most rays without a search of the track.
    engine::PhysicsWorld::QueryFilter filter;
    filter.layerMask = downForceCheckLayerBitmask;
    filter.triggers = engine::QueryTriggerInteraction::Ignore;
    engine::Rigidbody* rb = links.body;
    const bool hit = engine::PhysicsWorld::Get()->RaycastHitsOther(
        transform()->position(), -directionUp, kDownForceRayLength, filter, rb,
        engine::WheelCollider::HeldMeshesOf(rb));
    // The force scales with the gas pedal as it was at the moment of the ray, and is 0 without gas
    // or without ground in reach.
    downForceMagnitude = hit ? downForce * gasInput : 0;
  }
  // The lower bound of 1 keeps an interval of zero from dividing by zero.
  raycastFrameIndex = (raycastFrameIndex + 1) % std::max(1, raycastFrameInterval);
  if (downForceMagnitude > 0) links.body->AddForce(-directionUp * downForceMagnitude);
}

void Dravo_CarController::AirStabiliser(const StepLinks& links) {
  // Works as soon as one wheel is off the ground, not just in full flight. The stabilitySpeed test
  // also guards the division below.
  if (isFullGrounded || isSpinning || stabilitySpeed <= 0) return;
  engine::Rigidbody* rb = links.body;
  Vector3 w = rb->angularVelocity();
  // Looks ahead along the current rotation and corrects the predicted up direction rather than the
  // present one, which damps swinging. At 1 rad/s with stability 0.3 and stabilitySpeed 2 it looks
  // 57.3 * 0.3 / 2 = 8.6 degrees ahead.
  float degrees = engine::Vec3::Magnitude(w) * Rad2Deg * stability / stabilitySpeed;
  Vector3 predictedUp = engine::Quat::AngleAxis(degrees, w) * directionUp;
  // The cross product is zero when the predicted up is vertical and grows with the tilt up to 90
  // degrees, so an upright car gets no torque.
  rb->AddTorque(engine::Vec3::Cross(predictedUp, engine::Vec3::up) * stabilitySpeed);
}

// In metres per second and negative when rolling backwards, unlike speed, which is in km/h and has
// no sign.
float Dravo_CarController::LocalForwardVelocity(const StepLinks& links) const {
  return transform()->InverseTransformDirection(links.body->velocity()).z;
}

float Dravo_CarController::MeanRearWheelSpeed(const StepLinks& links) const {
  float sum = 0;
  if (const Dravo_WheelCollider* w = links.wheel[2]) sum += w->wheelRPMToSpeed;
  if (const Dravo_WheelCollider* w = links.wheel[3]) sum += w->wheelRPMToSpeed;
  return sum * 0.5f;
}

void Dravo_CarController::Engine(const StepLinks& links) {
  engine::Rigidbody* rb = links.body;
  Vector3 v = rb->velocity();
  float v0 = engine::Vec3::Magnitude(v);
  speed = v0 * kKmhPerMs;
  // Steering narrows as speed rises, from the angle kept in Awake to highspeedsteerAngle, and
  // stays there above highspeedsteerAngleAtspeed.
  steerAngle =
      Lerp(orgSteerAngle, highspeedsteerAngle, Clamp01(speed / highspeedsteerAngleAtspeed));
  sleepingRigid = v0 < 0.01f && Abs(_steerInput) < 0.01f && Abs(GasInput()) < 0.01f &&
                  engine::Vec3::Magnitude(rb->angularVelocity()) < 0.01f;

  float gearMax = currentGear >= 0 && currentGear < static_cast<int>(maxSpeedForGear.size())
                      ? maxSpeedForGear[currentGear]
                      : 0;
  // Wheel speed as a share of the gear's top speed. Multiplying by direction makes it positive in
  // reverse too, and a gear without a limit counts as 0 instead of dividing by zero.
  float w = gearMax != 0 ? MeanRearWheelSpeed(links) * direction / gearMax : 0;
  // With clutchInput at 1 the revs follow the gas alone; at 0 they follow the rear wheels. For
  // example, clutch 0, no idle input, a wheel share of 0.5 and maxEngineRPM 7000 aim for 0.5 * 1.1
  // * 7000 = 3850.
  float target = Clamp01(GasInput() * clutchInput + idleInput + Clamp01((1 - clutchInput) * w)) *
                 kRevHeadroom * maxEngineRPM;
  // The raw revs move at most 100 * engineInertia per step, so an inertia of 0.5 allows 50. This
  // limit is per step and does not scale with the step's length.
  rawEngineRPM = engine::Mathf::MoveTowards(rawEngineRPM, target, 100 * engineInertia);
  // Multiplying by fuelInput drops the raw revs to 0 at once when the fuel is cut, while engineRPM
  // below still eases down.
  rawEngineRPM = Clamp(rawEngineRPM, 0.0f, kRevHeadroom * maxEngineRPM) * fuelInput;
  // The smoothing gets quicker with the revs: at a step of 0.02 seconds it closes a tenth of the
  // gap near zero and the whole gap at maxEngineRPM.
  engineRPM = Lerp(engineRPM, rawEngineRPM,
                   Clamp01(Lerp(5, 50, Clamp01(rawEngineRPM / maxEngineRPM)) * fixedDeltaTime));

  // Without autoReverse, braking while rolling forward faster than 1 m/s locks reverse out. The
  // driver must let go of the brake below 5 km/h before the next press may select it, so braking
  // to a halt does not run on into reverse.
  if (autoReverse) {
    canGoReverseNow = true;
  } else if (BrakeInput() < 0.1f && speed < 5) {
    canGoReverseNow = true;
  } else if (BrakeInput() > 0 && LocalForwardVelocity(links) > 1) {
    canGoReverseNow = false;
  }
}

void Dravo_CarController::GearBox(const StepLinks& links) {
  if (automaticGear()) {
    const float forward = LocalForwardVelocity(links);
    const int n = totalGears;
    // Uses the raw brake pedal, since BrakeInput swaps with the gas once the car is in reverse.
    if (brakeInput > kReverseBrakeInput && forward < 1 && canGoReverseNow && !semiAutomaticGear &&
        !changingGear && direction != -1)
      StartRoutine(ChangingGear(-1));
    // Returns to first gear once the brake is let go and the car rolls back at less than 1 m/s.
    if (brakeInput < 0.1f && forward > -1 && direction == -1 && !changingGear && !semiAutomaticGear)
      StartRoutine(ChangingGear(0));
    // The top gear has no shift point, so the index is checked before the table is read.
    const bool hasTarget =
        currentGear >= 0 && currentGear < static_cast<int>(targetSpeedForGear.size());
    const engine::WheelCollider* frontLeftWheel = links.wheelCollider[0];
    const float frontLeftRpm = frontLeftWheel ? frontLeftWheel->rpm() : 0;
    // speed has no sign, so the front-left wheel must also be turning forward; otherwise a car
    // rolling backwards could shift up.
    if (currentGear < n - 1 && !changingGear && hasTarget &&
        speed >= targetSpeedForGear[currentGear] && frontLeftRpm > 0 &&
        (!semiAutomaticGear || direction != -1))
      StartRoutine(ChangingGear(currentGear + 1));
    // The gap between the two shift speeds stops the box hunting. With a shift point of 32 the car
    // goes up at 32 and comes back down only below 25.6.
    if (currentGear > 0 && !changingGear &&
        currentGear - 1 < static_cast<int>(targetSpeedForGear.size()) &&
        speed < kDownshiftShare * targetSpeedForGear[currentGear - 1] && direction != -1)
      StartRoutine(ChangingGear(currentGear - 1));
  }
  ReverseSound();
}

// clutchInput is 1 when the clutch is fully in and the engine is free of the wheels, and 0 when it
// is fully out. The value set here is used by Engine in the next step.
void Dravo_CarController::Clutch(const StepLinks& links) {
  // The slower the engine turns below minEngineRPM, the more idle input it gets: 250 of 1000 gives
  // 0.75. An engine that is off gets none and can settle at 0.
  idleInput = engineRunning ? 1 - Clamp01(engineRPM / minEngineRPM) : 0;
  float target;
  if (currentGear > 0) {
    target = changingGear ? 1.0f : 0.0f;
  } else if (useClutchMarginAtFirstGear && launched < kLaunchClutchMargin) {
    target = 1;
  } else {
    // With no shift point, or one of zero, the ratio is 1, which avoids the division and lets the
    // clutch come fully out under gas.
    float first = targetSpeedForGear.empty() ? 0 : targetSpeedForGear[0];
    float ratio = first != 0 ? Clamp01(MeanRearWheelSpeed(links) / first) : 1;
    // Without gas the target is 1. Under gas it falls towards 0 as the rear wheels near the first
    // shift speed. With clutchInertia 0.25, ratio 0.5 and gas 0.5 it is halfway from 1 to 0.125,
    // about 0.56.
    target = Lerp(1, Lerp(clutchInertia, 0, ratio), std::min(Abs(GasInput()), 1.0f));
  }
  // A rev cut or the handbrake opens the clutch at once; other changes ease in, closing a tenth of
  // the gap per step of 0.02 seconds.
  if (cutGas || handbrakeInput >= 0.1f)
    clutchInput = 1;
  else
    clutchInput = Lerp(clutchInput, target, Clamp01(5 * fixedDeltaTime));
  // Comes after the easing so that neutral overrides whatever was worked out above.
  if (NGear) clutchInput = 1;
  clutchInput = Clamp01(clutchInput);
}

// Compares the suspension travel of two wheels and pushes the body to even it out, first across
// each axle against roll, then front to rear on each side against pitch.
void Dravo_CarController::AntiRollBars(const StepLinks& links) {
  struct Side {
    Dravo_WheelCollider* wheel;
    bool grounded;
    float travel;
  };
  auto measure = [&links](int i) {
    Dravo_WheelCollider* w = links.wheel[i];
    // A wheel in the air counts as fully extended, with a travel of 1.
    Side s{w, false, 1};
    const engine::WheelCollider* wc = links.wheelCollider[i];
    if (!wc || !w->isGrounded) return s;
    float localY = w->transform()->InverseTransformPoint(w->wheelHit.point).y;
    s.grounded = true;
    // Travel is 0 when fully compressed and 1 when fully extended. With radius 0.35, suspension
    // distance 0.2 and the contact 0.45 below the wheel's origin it is 0.5.
    s.travel = wc->suspensionDistance > 0 ? (-localY - wc->radius) / wc->suspensionDistance : 1;
    return s;
  };
  engine::Rigidbody* rb = links.body;
  // A positive force means a is extended further than b, so the body is pushed down at a and up at
  // b. A wheel off the ground gets no push, though its travel still counts for its partner's.
  auto push = [this, rb](const Side& a, const Side& b, float force) {
    if (a.grounded) rb->AddForceAtPosition(-directionUp * force, a.wheel->transform()->position());
    if (b.grounded) rb->AddForceAtPosition(directionUp * force, b.wheel->transform()->position());
  };
  Side fl = measure(0), fr = measure(1), rl = measure(2), rr = measure(3);
  push(fl, fr, (fl.travel - fr.travel) * antiRollFrontHorizontal);
  push(rl, rr, (rl.travel - rr.travel) * antiRollRearHorizontal);
  if (antiRollVertical > 0) {
    push(fl, rl, (fl.travel - rl.travel) * antiRollVertical);
    push(fr, rr, (fr.travel - rr.travel) * antiRollVertical);
  }
}

void Dravo_CarController::DriftVariables(const StepLinks& links) {
  const Dravo_WheelCollider* rearRight = links.wheel[3];
  float rear = rearRight ? rearRight->wheelHit.sidewaysSlip : 0;
  // Tests driftingNow before the next line updates it, so the angle starts one step after the slip
  // first passes the limit. A slip of 0.4 then gives 0.3.
  driftAngle = speed > 1 && driftingNow ? kDriftAngleShare * rear : 0;
  driftingNow = Abs(rear) > kDriftSlip;
}

void Dravo_CarController::RevLimiter() {
  // Two limits keep the cut from flickering. With maxEngineRPM 7000 the gas is cut at 7350 and
  // comes back only below 7000; in between, cutGas keeps its state.
  if (useRevLimiter && engineRPM >= 1.05f * maxEngineRPM)
    cutGas = true;
  else if (engineRPM < maxEngineRPM)
    cutGas = false;
}

void Dravo_CarController::SteerHelper(const StepLinks& links) {
  // The caller only knows that some wheel touches the ground. This help needs all of the car's
  // present wheels down, so one in the air ends it.
  for (auto& ref : allWheelColliders) {
    const Dravo_WheelCollider* w = heldWheel(ref);
    if (w && !w->isGrounded) return;
  }
  engine::Transform* velocityMarker = held_.Held(kHeldVelocityDirection, velocityDirection);
  engine::Transform* steeringMarker = held_.Held(kHeldSteeringDirection, steeringDirection);
  if (!velocityMarker || !steeringMarker) return;
  engine::Rigidbody* rb = links.body;
  const float forward = LocalForwardVelocity(links);
  // Yaw rate in degrees per second, signed by the direction of travel and fading to 0 as the car
  // comes to a stop, so it can be compared with the steering when reversing too.
  velocityAngle = rb->angularVelocity().y * Clamp(forward, -1.0f, 1.0f) * Rad2Deg;
  velocityMarker->SetLocalRotation(engine::Quat::Slerp(
      velocityMarker->localRotation(),
      engine::Quat::Euler(0, Clamp(velocityAngle / 3, -45.0f, 45.0f), 0), 20 * fixedDeltaTime));
  const engine::WheelCollider* frontLeftWheel = links.wheelCollider[0];
  float frontSteer = frontLeftWheel ? frontLeftWheel->steerAngle : 0;
  steeringMarker->SetLocalRotation(engine::Quat::Euler(0, frontSteer, 0));

  Quaternion sr = steeringMarker->localRotation();
  Quaternion vr = velocityMarker->localRotation();
  // Nearly equal rotations count as no difference. Angle gives no sign, so the next line takes it
  // from the y parts: positive when the steering points further round than the car is turning.
  float a = engine::Quat::Dot(sr, vr) > 0.999999f ? 0 : engine::Quat::Angle(vr, sr);
  if (!(sr.y > vr.y)) a = -a;
  // Turns the car towards where it is steered. With strength 0.5, a difference of 10 degrees and
  // 10 m/s or more forward, it adds 0.5 * 10 * 10 / 1000 = 0.05 rad/s. As a velocity change it
  // does not depend on the car's mass.
  rb->AddRelativeTorque(
      engine::Vec3::up * (steerHelperAngularVelStrength * a * Clamp(forward, -10.0f, 10.0f) / 1000),
      engine::ForceMode::VelocityChange);

  float yaw = engine::Quat::EulerYaw(transform()->rotation());
  // A heading change of 10 degrees or more in one step is taken as a jump, such as a reset or the
  // angle wrapping round, and must not swing the velocity.
  if (Abs(oldRotation - yaw) < 10) {
    // Bends the direction of travel after the body by half the heading change times the strength,
    // without changing the speed. A turn of 2 degrees at strength 0.1 bends it by 0.1 degrees.
    Quaternion turn = engine::Quat::AngleAxis(
        (yaw - oldRotation) * 0.5f * steerHelperLinearVelStrength, engine::Vec3::up);
    rb->SetVelocity(turn * rb->velocity());
  }
  // Stored even when the turn was skipped, so the step after a jump compares with the new heading
  // and the help resumes.
  oldRotation = yaw;
}

void Dravo_CarController::TractionHelper(const StepLinks& links) {
  engine::Rigidbody* rb = links.body;
  // Flattened onto the car's own plane, so climbing or falling does not count as sliding.
  Vector3 v = engine::Vec3::Normalize(engine::Vec3::ProjectOnPlane(rb->velocity(), directionUp));
  float s = engine::Vec3::Dot(engine::Vec3::Cross(v, transform()->forward()), directionUp);
  // Rounding can push the sine just past 1, where asin gives no number, hence the clamp. The
  // result is in radians and negative when the nose points to the right of the travel.
  angle = -std::asin(Clamp(s, -1.0f, 1.0f));
  angularVelo = rb->angularVelocity().y;
  for (int i = 0; i < 2; ++i) {
    Dravo_WheelCollider* w = links.wheel[i];
    const engine::WheelCollider* wc = links.wheelCollider[i];
    if (!wc) continue;
    // Opposite signs mean the front wheels are steered further the way the nose already swings
    // out. Their sideways grip is then cut by the yaw rate: at strength 0.1 and 2 rad/s it falls
    // to 0.8. Otherwise it returns to 1.
    w->tractionHelpedSidewaysStiffness =
        angle * wc->steerAngle < 0
            ? 1 - Clamp01(tractionHelperStrength * Abs(angularVelo))
            : 1;
  }
}

// Sets flags only and applies no force. The slips are added with their signs, so two wheels of an
// axle slipping opposite ways cancel out, while 0.3 and 0.3 make 0.6.
void Dravo_CarController::ESPCheck(const StepLinks& links) {
  auto side = [&links](int i) {
    const Dravo_WheelCollider* w = links.wheel[i];
    return w ? w->wheelHit.sidewaysSlip : 0.0f;
  };
  frontSlip = side(0) + side(1);
  rearSlip = side(2) + side(3);
  overSteering = Abs(frontSlip) >= ESPThreshold;
  underSteering = Abs(rearSlip) >= ESPThreshold;
  ESPAct = overSteering || underSteering;
}

void Dravo_CarController::PruneSlideContacts() {
  // A contact survives only if it was marked since the last call. The marks are cleared after the
  // removal, so each contact has to be marked again before the next step's call.
  std::erase_if(slideCollisionPoints, [](const SlideContactPoint& p) { return !p.retain; });
  for (SlideContactPoint& p : slideCollisionPoints) p.retain = false;
}

void Dravo_CarController::BrakeDamping(const StepLinks& links) {
  if (brakeInput <= 0 || isSpinning) return;
  // At full brake and a step of 0.02 seconds this keeps 0.986 of the velocity, which leaves about
  // half after one second. The spin of the body is damped by the same factor.
  float k = 1 - kBrakeDampingPerSecond * fixedDeltaTime * brakeInput;
  engine::Rigidbody* rb = links.body;
  rb->SetVelocity(rb->velocity() * k);
  rb->SetAngularVelocity(rb->angularVelocity() * k);
}

// ---- contacts -------------------------------------------------------------------------------

void Dravo_CarController::OnCollisionEnter(const engine::Collision& collision) {
  OnCollision.Invoke(collision);
  CollisionEffects(collision);
}

void Dravo_CarController::OnCollisionStay(const engine::Collision& collision) {
  SlidingContacts(collision);
}

// ---- nitro, damage, sparks and scrapes: nothing is fitted to the car for them yet ---------

void Dravo_CarController::InitTurbo() {}
void Dravo_CarController::UpdateTurbo() {}
void Dravo_CarController::InitHealthSystem() {}
void Dravo_CarController::InitCollisionEffects() {}
void Dravo_CarController::Damage() {}
void Dravo_CarController::CollisionEffects(const engine::Collision&) {}
void Dravo_CarController::SlidingContacts(const engine::Collision&) {}

// ---- fields ---------------------------------------------------------------------------------

void Dravo_CarController::Fields(engine::FieldVisitor& v) {
  // The layer mask is unsigned, so it passes through the visitor in a wider signed variable that
  // can hold all of its values.
  int64_t downForceMask = downForceLayerCheck;
  v("FrontLeftWheelTransform", FrontLeftWheelTransform);
  v("FrontRightWheelTransform", FrontRightWheelTransform);
  v("RearLeftWheelTransform", RearLeftWheelTransform);
  v("RearRightWheelTransform", RearRightWheelTransform);
  v("FrontLeftWheelCollider", FrontLeftWheelCollider);
  v("FrontRightWheelCollider", FrontRightWheelCollider);
  v("RearLeftWheelCollider", RearLeftWheelCollider);
  v("RearRightWheelCollider", RearRightWheelCollider);
  v("allWheelColliders", allWheelColliders);
  v("COM", COM);
  v("rigid", rigid);
  v("index", index);
  v("applyEngineTorqueToExtraRearWheelColliders", applyEngineTorqueToExtraRearWheelColliders);
  // Values that Awake and Start derive from visited fields, such as defaultEngineTorque and
  // orgSteerAngle, are not visited themselves.
  v("engineTorque", engineTorque);
  v("brakeTorque", brakeTorque);
  v("maxEngineRPM", maxEngineRPM);
  v("minEngineRPM", minEngineRPM);
  v("engineInertia", engineInertia);
  v("maxspeed", maxspeed);
  v("useRevLimiter", useRevLimiter);
  v("useExhaustFlame", useExhaustFlame);
  v("useClutchMarginAtFirstGear", useClutchMarginAtFirstGear);
  v("clutchInertia", clutchInertia);
  v("totalGears", totalGears);
  v("currentGear", currentGear);
  v("gearShiftingDelay", gearShiftingDelay);
  v("gearShiftingThreshold", gearShiftingThreshold);
  v("changingGear", changingGear);
  v("NGear", NGear);
  v("direction", direction);
  v("autoReverse", autoReverse);
  v("semiAutomaticGear", semiAutomaticGear);
  v("canGoReverseNow", canGoReverseNow);
  v("engineTorqueCurve", engineTorqueCurve);
  v("maxSpeedForGear", maxSpeedForGear);
  v("targetSpeedForGear", targetSpeedForGear);
  v("autoGenerateGearCurves", autoGenerateGearCurves);
  v("autoGenerateTargetSpeedsForChangingGear", autoGenerateTargetSpeedsForChangingGear);
  v("engineRunning", engineRunning);
  v("runEngineAtAwake", runEngineAtAwake);
  v("fuelInput", fuelInput);
  v("engineRPM", engineRPM);
  v("rawEngineRPM", rawEngineRPM);
  v("launched", launched);
  v("idleInput", idleInput);
  v("cutGas", cutGas);
  v("steerAngle", steerAngle);
  v("highspeedsteerAngle", highspeedsteerAngle);
  v("highspeedsteerAngleAtspeed", highspeedsteerAngleAtspeed);
  v("ABS", ABS);
  v("TCS", TCS);
  v("ESP", ESP);
  v("steeringHelper", steeringHelper);
  v("tractionHelper", tractionHelper);
  v("applyCounterSteering", applyCounterSteering);
  v("ABSThreshold", ABSThreshold);
  v("TCSThreshold", TCSThreshold);
  v("TCSStrength", TCSStrength);
  v("ESPThreshold", ESPThreshold);
  v("ESPStrength", ESPStrength);
  v("steerHelperLinearVelStrength", steerHelperLinearVelStrength);
  v("steerHelperAngularVelStrength", steerHelperAngularVelStrength);
  v("tractionHelperStrength", tractionHelperStrength);
  v("ABSAct", ABSAct);
  v("TCSAct", TCSAct);
  v("ESPAct", ESPAct);
  v("overSteering", overSteering);
  v("underSteering", underSteering);
  v("frontSlip", frontSlip);
  v("rearSlip", rearSlip);
  v("driftAngle", driftAngle);
  v("driftingNow", driftingNow);
  v("velocityDirection", velocityDirection);
  v("steeringDirection", steeringDirection);
  v("antiRollFrontHorizontal", antiRollFrontHorizontal);
  v("antiRollRearHorizontal", antiRollRearHorizontal);
  v("antiRollVertical", antiRollVertical);
  v("downForce", downForce);
  v("downForceMaxSpeed", downForceMaxSpeed);
  v("downForceLayerCheck", downForceMask);
  v("isSpinning", isSpinning);
  v("gravityScale", gravityScale);
  v("gravityTimeStep", gravityTimeStep);
  v("stability", stability);
  v("stabilitySpeed", stabilitySpeed);
  v("totalTireSlip", totalTireSlip);
  v("isGrounded", isGrounded);
  v("isFullGrounded", isFullGrounded);
  v("groundedNormal", groundedNormal);
  v("sleepingRigid", sleepingRigid);
  v("speed", speed);
  v("directionUp", directionUp);
  v("resetTime", resetTime);
  v("gasInput", gasInput);
  v("brakeInput", brakeInput);
  v("steerInput", steerInput);
  v("clutchInput", clutchInput);
  v("handbrakeInput", handbrakeInput);
  v("boostInput", boostInput);
  v("permanentGas", permanentGas);
  v("canControl", canControl);
  v("handSteerInput", handSteerInput);
  v("autoSteerInput", autoSteerInput);
  v("receiveInputSteering", receiveInputSteering);
  v("turboInput", turboInput);
  v("pointIndex", pointIndex);
  v("progressIndex", progressIndex);
  v("lateralOffset", lateralOffset);
  v("maxLateralOffset", maxLateralOffset);
  v("lateralOffsetSpeed", lateralOffsetSpeed);
  v("followPathSteeringSensitivity", followPathSteeringSensitivity);
  v("isFollowingPath", isFollowingPath);
  v("gravityBlending", gravityBlending);
  v("isAI", isAI);
  v("carAIHandler", carAIHandler);
  v("trackGameplay", trackGameplay);
  v("isRespawnProgress", isRespawnProgress);
  v("skidMat", skidMat);
  v("turboController", turboController);
  v("useTurbo", useTurbo);
  v("useDamage", useDamage);
  v("meshDeformable", meshDeformable);
  v("deformableMeshFilters", deformableMeshFilters);
  v("originalMeshData", originalMeshData);
  v("randomizeVertices", randomizeVertices);
  v("damageRadius", damageRadius);
  v("maximumDamage", maximumDamage);
  v("damageMultiplier", damageMultiplier);
  v("minimumCollisionForce", minimumCollisionForce);
  v("minimumVertDistanceForDamagedMesh", minimumVertDistanceForDamagedMesh);
  v("repaired", repaired);
  v("repairNow", repairNow);
  v("maximumContactSparkle", maximumContactSparkle);
  v("contactSparkeList", contactSparkeList);
  v("allContactParticles", allContactParticles);
  v("slidingSparkVFX", slidingSparkVFX);
  v("slidingSparkAvailable", slidingSparkAvailable);
  v("enableHealthSystem", enableHealthSystem);
  v("maxHealth", maxHealth);
  v("currentHealth", currentHealth);
  v("destructParent", destructParent);
  v("engineStartClip", engineStartClip);
  v("engineClipOn", engineClipOn);
  v("engineClipOff", engineClipOff);
  v("engineClipIdle", engineClipIdle);
  v("engineStartSound", engineStartSound);
  v("engineSoundOn", engineSoundOn);
  v("engineSoundOff", engineSoundOff);
  v("engineSoundIdle", engineSoundIdle);
  v("gearShiftingSound", gearShiftingSound);
  v("crashSound", crashSound);
  v("reversingSound", reversingSound);
  v("windSound", windSound);
  v("brakeSound", brakeSound);
  v("turboSound", turboSound);
  v("blowSound", blowSound);
  v("minEngineSoundPitch", minEngineSoundPitch);
  v("maxEngineSoundPitch", maxEngineSoundPitch);
  v("minEngineSoundVolume", minEngineSoundVolume);
  v("maxEngineSoundVolume", maxEngineSoundVolume);
  // Copied back after the visit, so a visitor that writes fields changes the real mask and not
  // just the local copy.
  downForceLayerCheck = static_cast<uint32_t>(downForceMask);
}

}  // namespace tervane
