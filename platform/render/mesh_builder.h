#pragma once
// Meshes made in code, for content: each comes with normals, UV set 0 and tangents, front faces
// outward (clockwise seen from outside), centred on the origin unless said otherwise. Curved
// surfaces are smooth-shaded; boxes, caps and extrusions have hard edges (each face its own
// vertices), which suits the low-poly look.
#include <vector>

#include "platform/render/mesh.h"

namespace engine::MeshBuilder {

// A box of the given size; UVs 0..1 on each face.
MeshPtr Box(const Vector3& size = Vector3(1));
// A UV sphere: `segments` around Y, `rings` from pole to pole.
MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Along Y: total height includes both hemispheres (a height below 2 radius is raised to it).
MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
// Along Y, with flat caps.
MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// In the XZ plane facing +Y, size x by z, split into cells; UVs 0..1 over the whole plane.
MeshPtr Plane(const Vector2& size = Vector2(10), int cellsX = 1, int cellsZ = 1);

struct ExtrudeOptions {
  // World up used to orient the profile along the path (a path straight along it falls back to
  // +Z as the reference).
  Vector3 up{0, 1, 0};
  bool closedProfile = false;  // join the last profile point back to the first
  bool closedPath = false;     // join the last path point back to the first
  // V of the UVs runs this many units per metre of path; U runs 0..1 across the profile.
  float vPerMetre = 1.0f;
  // Caps at both ends of an open path when the profile is closed.
  bool caps = false;
};

// Sweeps a 2D cross-section (x right, y up, in the path's frame) along a path of points. Each
// profile segment's face looks to the left of the profile's direction: a road profile listed from
// its left edge to its right edge faces up, a closed profile listed clockwise faces outward.
// Each point of the path may roll the profile with `rollDegrees` (empty for none).
MeshPtr Extrude(const std::vector<Vector2>& profile, const std::vector<Vector3>& path,
                const ExtrudeOptions& options = {}, const std::vector<float>& rollDegrees = {});

}  // namespace engine::MeshBuilder
