#pragma once
// The drawn road: the same rings as the colliders, dressed as the art direction asks (asphalt
// deck with white edge lines and a dashed centre line, red and white kerbs, barriers in
// alternating colour bands, a concrete underside; half-pipes and tubes in banded accent colours
// inside and a light shell outside). Faces are flat-shaded, each quad with its own vertices.
#include "content/road/road_geometry.h"
#include "platform/math/types.h"
#include "platform/render/mesh.h"

namespace tervane::content {

struct RoadPalette {
  engine::Color asphalt{0.24f, 0.24f, 0.26f};
  engine::Color line{0.93f, 0.93f, 0.9f};
  engine::Color kerbRed{0.82f, 0.14f, 0.12f};
  engine::Color kerbWhite{0.95f, 0.95f, 0.93f};
  engine::Color barrier{1.0f, 0.55f, 0.1f};
  engine::Color barrierAlt{0.95f, 0.95f, 0.93f};
  engine::Color concrete{0.55f, 0.53f, 0.5f};
  engine::Color shell{0.9f, 0.9f, 0.88f};
};

// The stretch's mesh in world space (empty for a gap), with normals and colours.
engine::MeshPtr BuildRoadMesh(const RoadSpline& spline, const RoadStretch& stretch,
                              const RoadPalette& palette);

}  // namespace tervane::content
