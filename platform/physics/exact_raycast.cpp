// Ray entry into boxes, spheres and capsules, in doubles in the shape's own frame.
#include "platform/physics/exact_raycast.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace engine {

namespace {

// The ray in the shape's frame. The change of frame has no scale, so distances along it equal
// world distances.
struct LocalRay {
  glm::dvec3 o, d;
  glm::dmat3 basis;  // shape to world
};

LocalRay ToLocal(const btTransform& pose, const btVector3& origin, const btVector3& dir) {
  const btMatrix3x3& b = pose.getBasis();
  LocalRay r;
  // Bullet indexes row first and glm column first, hence the swapped indices. For a pure rotation
  // the transpose is the inverse.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.basis[j][i] = b[i][j];
  glm::dmat3 inv = glm::transpose(r.basis);
  r.o = inv * (glm::dvec3(origin.x(), origin.y(), origin.z()) -
               glm::dvec3(pose.getOrigin().x(), pose.getOrigin().y(), pose.getOrigin().z()));
  r.d = inv * glm::dvec3(dir.x(), dir.y(), dir.z());
  return r;
}

// Entry distance into a ball at c, or -1 when missed, behind, or the origin is inside.
double BallEntry(const glm::dvec3& o, const glm::dvec3& d, const glm::dvec3& c, double r) {
  glm::dvec3 oc = o - c;
  double b = glm::dot(oc, d);
  double cc = glm::dot(oc, oc) - r * r;
  // An origin exactly on the surface gives 0 and still counts as outside.
  if (cc < 0) return -1;
  double disc = b * b - cc;
  if (disc < 0) return -1;
  // The nearer root, valid only for a unit d. With radius 1 and the centre 5 straight ahead, b =
  // -5, cc = 24 and disc = 1, so t = 4.
  double t = -b - std::sqrt(disc);
  return t >= 0 ? t : -1;
}

// Clips the ray against the three pairs of faces; the latest entry is the hit and gives the
// normal. From x = -3 along +x with half 1, the x pair gives 2 and 4, so t = 2 through the -h
// face.
bool BoxEntry(const LocalRay& r, const btVector3& half, double& t, glm::dvec3& n) {
  double tmin = -1e300, tmax = 1e300;
  int axis = -1;
  double side = 0;
  for (int i = 0; i < 3; ++i) {
    double h = half[i];
    // A ray parallel to these faces would divide by zero; it misses if it starts outside them and
    // is not limited by them otherwise.
    if (std::fabs(r.d[i]) < 1e-12) {
      if (std::fabs(r.o[i]) > h) return false;
      continue;
    }
    double t1 = (-h - r.o[i]) / r.d[i], t2 = (h - r.o[i]) / r.d[i];
    double s = -1;  // entering through the -h face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      side = s;
    }
    tmax = std::min(tmax, t2);
  }
  // Rejects a ray with no usable axis, one that leaves before it has entered, and one that starts
  // inside or past the box.
  if (axis < 0 || tmin > tmax || tmin < 0) return false;
  t = tmin;
  n = glm::dvec3(0);
  n[axis] = side;
  return true;
}

// Takes the nearest entry among the two end balls and the cylinder side.
bool CapsuleEntry(const LocalRay& r, int up, double radius, double halfHeight, double& t,
                  glm::dvec3& n) {
  glm::dvec3 axis(0);
  axis[up] = 1;
  // Inside: the origin is within radius of the core segment.
  double along = std::clamp(r.o[up], -halfHeight, halfHeight);
  if (glm::length(r.o - axis * along) < radius) return false;
  t = -1;
  for (double end : {-halfHeight, halfHeight}) {
    double e = BallEntry(r.o, r.d, axis * end, radius);
    if (e >= 0 && (t < 0 || e < t)) {
      t = e;
      n = (r.o + r.d * e - axis * end) / radius;
    }
  }
  glm::dvec3 po = r.o - axis * r.o[up], pd = r.d - axis * r.d[up];
  double a = glm::dot(pd, pd);
  // A ray along the axis cannot cross the side, so only the balls count.
  if (a > 1e-18) {
    double b = glm::dot(po, pd);
    double c = glm::dot(po, po) - radius * radius;
    double disc = b * b - a * c;
    // With c < 0 the origin is within the endless cylinder but outside the capsule, so it can
    // enter only through a ball.
    if (c >= 0 && disc >= 0) {
      double e = (-b - std::sqrt(disc)) / a;
      double y = r.o[up] + r.d[up] * e;
      // Side hits count only between the ball centres; beyond them the balls form the surface.
      if (e >= 0 && std::fabs(y) <= halfHeight && (t < 0 || e < t)) {
        t = e;
        n = (po + pd * e) / radius;
      }
    }
  }
  return t >= 0;
}

}  // namespace

// These types must match the cases in ExactRaycast, which reports a miss for others.
bool HasExactRaycast(const btCollisionShape& shape) {
  int type = shape.getShapeType();
  return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE ||
         type == CAPSULE_SHAPE_PROXYTYPE;
}

bool ExactRaycast(const btCollisionShape& shape, const btTransform& pose, const btVector3& origin,
                  const btVector3& dir, float maxDistance, float& distance, btVector3& normal) {
  LocalRay r = ToLocal(pose, origin, dir);
  double t = -1;
  glm::dvec3 n(0);
  bool hit = false;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      // The extents with margin are the box's full size.
      hit = BoxEntry(r, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), t, n);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      t = BallEntry(r.o, r.d, glm::dvec3(0), static_cast<const btSphereShape&>(shape).getRadius());
      hit = t >= 0;
      if (hit) n = glm::normalize(r.o + r.d * t);
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      hit =
          CapsuleEntry(r, capsule.getUpAxis(), capsule.getRadius(), capsule.getHalfHeight(), t, n);
      break;
    }
    default:
      return false;
  }
  if (!hit || t > maxDistance) return false;
  distance = t > 0 ? static_cast<float>(t) : 0.0f;  // no -0 from a start on the surface
  // Directions only need the rotation to return to world space.
  glm::dvec3 wn = r.basis * n;
  normal = btVector3(static_cast<btScalar>(wn.x), static_cast<btScalar>(wn.y),
                     static_cast<btScalar>(wn.z));
  return true;
}

// Bullet reports hulls and meshes; boxes, spheres and capsules are intersected here as the

}  // namespace engine
