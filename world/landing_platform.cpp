/*
 * Works out the win camera's place from the landing stored by the finish volume and the body's
 * velocity at the time of the call, and plays or stops the platform's effects.
 */
#include "world/landing_platform.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/vector_math.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "world/car_volume_win.h"

namespace tervane {

using engine::Vector3;

Vector3 LandingPlatform::GetCameraViewPosition() const {
  const Vector3 centre = transform()->position();
  // Before any landing the camera looks down on the platform from above its centre.
  const Vector3 contact = carVolumeWin ? carVolumeWin->contactPosition : centre;
  const Vector3 velocity = contactRigidbody ? contactRigidbody->velocity() : Vector3(0);
  const Vector3 ahead = engine::Vec3::Normalize(Vector3(velocity.x, 0, velocity.z));
  Vector3 side = engine::Vec3::Cross(ahead, engine::Vec3::up);
  // Turns side away from the centre. With the centre at 0, a landing at (2, 0, 0) and a course
  // along +z, side becomes +x and the camera stands at (8, 4, 6).
  if (engine::Vec3::Dot(centre - contact, side) > 0) side = -side;
  const Vector3 q = contact + kCameraOffset * ahead + kCameraOffset * side;
  if (engine::Vec3::Distance(q, centre) <= kCameraReach)
    return Vector3(q.x, centre.y + kCameraHeight, q.z);
  // Too far out, the camera steps from the landing towards the centre instead: a landing at (40,
  // 0, 0) gives (34, 4, 0).
  const Vector3 in = engine::Vec3::Normalize(centre - contact);
  return Vector3(contact.x + kCameraOffset * in.x, centre.y + kCameraHeight,
                 contact.z + kCameraOffset * in.z);
}

void LandingPlatform::PlayVFX() {
  for (const auto& fx : particleFXs)
    if (fx) fx->Play();
}

void LandingPlatform::StopVFX() {
  for (const auto& fx : particleFXs)
    if (fx) fx->Stop();
}

void LandingPlatform::Fields(engine::FieldVisitor& v) { v("particleFXs", particleFXs); }

}  // namespace tervane
