#pragma once
// The eight catalogue bodies, each its own silhouette, modelled around the car's collider boxes
// and wheel positions so what is seen is what hits.
#include "platform/math/types.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace tervane::content {

enum class BodyStyle { Hatchback, Pickup, Coupe, Muscle, Buggy, Van, Rally, Roadster };

// Where the body must fit: the wheels and the body's two collider boxes (centre and size).
struct BodyFrame {
  float wheelRadius;
  float wheelY;  // wheel centre height in the template
  float frontAxleZ;
  float rearAxleZ;
  float halfTrack;
  engine::Vector3 bodyCentre, bodySize;
  engine::Vector3 cabinCentre, cabinSize;
};

// Material slots of a body renderer; the paint slot carries "_MainColor", "_DecalColor" and the
// decal mask "_MainTex".
enum BodySlot { kPaintSlot, kGlassSlot, kTrimSlot, kLampSlot, kTailLampSlot, kMetalSlot, kSlotCount };

// The body model on `body` (the car's child 0), painted `paint`; returns its renderer.
engine::MeshRenderer* BuildCarBody(BodyStyle style, const BodyFrame& frame,
                                   const engine::Color& paint, engine::Transform* body);

// A padlock drawn on `marker` (the car's lock marker, shown while the car is locked).
void BuildLockMarker(engine::Transform* marker);

}  // namespace tervane::content
