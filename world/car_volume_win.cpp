/*
 * Turns a body's entry into a recorded landing and, unless it is an AI car, a win. OnTriggerEnter
 * picks the body, Register hands it to the platform, and DetermineContact stores where it will
 * land. The win event comes last, so its listeners can already read the landing from the platform
 * and this volume.
 */
#include "world/car_volume_win.h"

#include "modes/track_level_global_event.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/vector_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/dravo_car_controller.h"
#include "world/landing_platform.h"
#include "world/volume_bodies.h"

namespace tervane {

using engine::Vector3;

namespace {
// Steps shorter than this get a zero direction instead of a division by a length near zero.
constexpr float kStillStep = 1e-5f;

LandingPlatform* PlatformOf(const engine::Transform* volume) {
  const engine::Transform* parent = volume->parent();
  const engine::Transform* grandparent = parent ? parent->parent() : nullptr;
  return grandparent ? grandparent->gameObject()->GetComponent<LandingPlatform>() : nullptr;
}
}  // namespace

bool CarVolumeWin::PredictDropPosition(const engine::Rigidbody& body, Vector3& outContactPosition,
                                       float& outContactTime, float maxTime) const {
  const Vector3 up = engine::Vec3::up;
  const Vector3 gate = transform()->position() + up * kGateHeight;
  const float dt = engine::Time::fixedDeltaTime();
  // The share of velocity left after one step's drag: drag 0.5 at a step of 0.02 s keeps 0.99. The
  // clamp makes a very large drag stop the body rather than reverse it.
  const float keep = engine::Mathf::Clamp01(1 - dt * body.drag());
  const Vector3 g = engine::Physics::gravity();
  Vector3 p = body.position();
  Vector3 v = body.velocity();
  const engine::Collider* target = predictCollider.get();
  bool below = false;
  outContactTime = 0;
  if (maxTime >= 0 && target) {
    do {
      // Counted before the cast, so a hit reports the end of its step: one found in the tenth step
      // of 0.02 s gives 0.2 s.
      outContactTime += dt;
      const Vector3 s = v * dt;
      const float length = engine::Vec3::Magnitude(s);
      if (below) {
        const Vector3 direction = length > kStillStep ? s / length : Vector3(0);
        engine::RaycastHit hit;
        if (target->Raycast(engine::Ray(p, direction), hit, length)) {
          outContactPosition = hit.point;
          return true;
        }
      }
      // Once under the gate the flight stays so, even if the point rises over it again.
      const bool wasBelow = below;
      p += s;
      // The step that crosses the gate does not cast; the next one does.
      if (!wasBelow) below = engine::Vec3::Dot(up, p - gate) < 0;
      // Updated after the move, so each step travels at the velocity it began with and gravity
      // first shows in the second step.
      v = v * keep + g * dt;
    } while (outContactTime <= maxTime);
  }
  outContactPosition = Vector3(0);
  outContactTime = -1;
  return false;
}

void CarVolumeWin::OnTriggerEnter(engine::Collider& other) {
  // Entries after the win are dropped, so they cannot replace the landing that the win camera is
  // placed by.
  if (TrackLevelGlobalEvent::win) return;
  if (other.CompareTag(Dravo_CarController::kVehicleTag)) {
    engine::Rigidbody* body = other.attachedRigidbody();
    Dravo_CarController* car = body ? body->GetComponent<Dravo_CarController>() : nullptr;
    if (!car) return;
    contactRigidbody = body;
    if (!car->canControl) return;
    // Either step failing ends the entry without a win: no platform two parents up, or no landing
    // found within kPredictSeconds.
    if (!Register() || !DetermineContact()) return;
    // AI cars replace the recorded landing but never win.
    if (car->isAI) return;
  } else if (HipsRagdoll(other)) {
    contactRigidbody = other.attachedRigidbody();
    if (!Register() || !DetermineContact()) return;
  } else {
    return;
  }
  TrackLevelGlobalEvent::NotifyEventWin();
}

bool CarVolumeWin::Register() {
  LandingPlatform* platform = PlatformOf(transform());
  if (!platform) return false;
  platform->carVolumeWin = this;
  platform->contactRigidbody = contactRigidbody;
  return true;
}

bool CarVolumeWin::DetermineContact() {
  const engine::Rigidbody* body = contactRigidbody.get();
  if (!body) return false;
  // With no surface to cast against, the entry point itself counts as the landing and contactTime
  // is left as it was.
  if (!predictCollider) {
    contactPosition = body->position();
    return true;
  }
  return PredictDropPosition(*body, contactPosition, contactTime, kPredictSeconds);
}

void CarVolumeWin::Fields(engine::FieldVisitor& v) { v("predictCollider", predictCollider); }

}  // namespace tervane
