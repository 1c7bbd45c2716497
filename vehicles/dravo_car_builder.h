#pragma once
// Turns an instantiated car template into a parked car: fits the wheel the player chose, switches
// the engine off, raises the body by the chosen suspension, freezes the body and disables the
// wheels and the controller until its mode starts it, and seats it on a surface.
#include <vector>

#include "foundation/services/singleton_service.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "vehicles/dravo_car_controller.h"
#include "vehicles/dravo_wheel_collider.h"
#include "vehicles/wheel_visual.h"

namespace engine {
class Material;
}

namespace tervane {

class Dravo_CarBuilder : public SingletonService<Dravo_CarBuilder> {
  ENGINE_COMPONENT(Dravo_CarBuilder)
 public:
  static constexpr float kSeatRaycastDistance = 100;

  engine::Ref<engine::Material> carSurfaceMaterial;
  engine::Ref<engine::Material> skidMaterial;
  bool rendererTireShadow = false;
  bool activeTireCaliper = false;

  // Builds the car, then seats it on the collider facing along forward.
  static void Build(Dravo_CarController* car, engine::Collider* collider,
                    const engine::Vector3& forward);
  // False (logged) when the car lacks its customisation or visual keeper.
  bool Build(Dravo_CarController* car);

  // Fits the wheel under the four anchors (front-left, front-right, rear-left, rear-right),
  // replacing the wheels fitted before, and returns the four new wheels. Every call halves the
  // suspension distance of the car's wheels again.
  static std::vector<engine::Transform*> BuildWheels(
      const WheelVisual* wheelTemplate, Dravo_CarController* car,
      const std::vector<engine::Transform*>& parents);
  // Seats the car on the collider: forward along targetForward projected onto the surface,
  // pitched by the template's wheelbase slope, the front wheel's centre one radius above it. A
  // ray that misses leaves the car as it was (and gives false).
  static bool AlignCarRotation(const Dravo_WheelCollider* frontWheel,
                               const Dravo_WheelCollider* rearWheel,
                               engine::Transform* carTransform, const engine::Collider* collider,
                               const engine::Vector3& targetForward, float raycastDistance);

  // Rim and tire fitting from separate parts, kept for templates made that way.
  static void BuildRims(const engine::GameObject* rimTemplate, Dravo_CarController* car,
                        const std::vector<engine::Transform*>& parents, float rimScale);
  static void BuildTires(const engine::GameObject* tireTemplate,
                         const std::vector<engine::Transform*>& parents);
  static float GetRimScaleWithTireIndex(int tireIndex);

  Dravo_CarController* lastBuiltCar() const { return Dravo_Controller.get(); }

  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<Dravo_CarController> Dravo_Controller;
};

}  // namespace tervane
