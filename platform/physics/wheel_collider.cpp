#include "platform/physics/wheel_collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/physics/mesh_ray_batch.h"
#include "platform/physics/physics_world_internal.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530718f;
// Gauss-Seidel sweeps over a body's wheels; the body couples them.
constexpr int kSolverIterations = 4;
// A sweep ends the solve once no row's impulses moved by more than this share of the largest.
constexpr float kSettledShare = 1e-3f;
constexpr int kRootIterations = 6;
// Around the box of a group's rays, so rounding never puts a ray's end outside it (m).
constexpr float kRegionSlack = 0.01f;

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 V3(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

Vector3 OnPlane(const Vector3& v, const Vector3& n) { return v - n * glm::dot(v, n); }

Vector3 SafeNormalize(const Vector3& v) {
  float len = glm::length(v);
  return len > 1e-6f ? v / len : Vector3(0, 0, 0);
}

uint32_t MaskFor(const PhysicsWorld& world, int layer) {
  uint32_t mask = 0;
  for (int l = 0; l < 32; ++l)
    if (!world.GetIgnoreLayerCollision(layer, l)) mask |= 1u << l;
  return mask;
}

// Each layer's mask, worked out once per step: nothing changes the layer matrix while the
// wheels are stepped.
struct StepMasks {
  uint32_t masks[32];
  uint32_t known = 0;
  uint32_t For(const PhysicsWorld& world, int layer) {
    if (layer < 0 || layer > 31) return MaskFor(world, layer);
    const uint32_t bit = 1u << layer;
    if (!(known & bit)) {
      masks[layer] = MaskFor(world, layer);
      known |= bit;
    }
    return masks[layer];
  }
};

// The curve and its slope at |slip| s.
float CurveAndSlope(const WheelFrictionCurve& c, float s, float& slope) {
  slope = 0;
  if (c.extremumSlip <= 0)
    return s > 0 ? (s < c.asymptoteSlip ? c.extremumValue : c.asymptoteValue) : 0;
  if (s <= c.extremumSlip) {
    float t = s / c.extremumSlip;
    slope = c.extremumValue * 1.5f * (1 - t * t) / c.extremumSlip;
    return c.extremumValue * (1.5f * t - 0.5f * t * t * t);
  }
  if (s >= c.asymptoteSlip) return c.asymptoteValue;
  float span = c.asymptoteSlip - c.extremumSlip;
  float t = (s - c.extremumSlip) / span;
  slope = (c.asymptoteValue - c.extremumValue) * 6 * t * (1 - t) / span;
  return c.extremumValue + (c.asymptoteValue - c.extremumValue) * t * t * (3 - 2 * t);
}

// What a friction row's solve reads of its curve and load, the same through all of a step's
// sweeps, with the reciprocals it would otherwise divide by in every Newton iteration.
struct RowTerms {
  const WheelFrictionCurve* curve;
  float load;      // normal load times stiffness
  float invDenom;  // 1 / the slip's denominator
  float dtLoad;    // dt * load
  float peak;      // the largest impulse the curve gives
  float gain;      // impulse per unit slip speed at unit curve value
  float slope0;    // the curve's slope at zero slip
  float invExtremumSlip, invSpan;
  bool stick;
};

RowTerms MakeRow(const WheelFrictionCurve& curve, float load, float denom, bool stick, float dt) {
  RowTerms r;
  r.curve = &curve;
  r.load = load;
  r.invDenom = 1.0f / denom;
  r.dtLoad = dt * load;
  r.peak = r.dtLoad * std::max(curve.extremumValue, curve.asymptoteValue);
  r.gain = r.dtLoad / denom;
  r.slope0 = curve.extremumSlip > 0 ? 1.5f * curve.extremumValue / curve.extremumSlip : 0;
  r.invExtremumSlip = curve.extremumSlip > 0 ? 1.0f / curve.extremumSlip : 0;
  float span = curve.asymptoteSlip - curve.extremumSlip;
  r.invSpan = span > 0 ? 1.0f / span : 0;
  r.stick = stick;
  return r;
}

// CurveAndSlope with the row's reciprocals.
float RowCurveAndSlope(const RowTerms& r, float s, float& slope) {
  const WheelFrictionCurve& c = *r.curve;
  slope = 0;
  if (c.extremumSlip <= 0)
    return s > 0 ? (s < c.asymptoteSlip ? c.extremumValue : c.asymptoteValue) : 0;
  if (s <= c.extremumSlip) {
    float t = s * r.invExtremumSlip;
    slope = c.extremumValue * 1.5f * (1 - t * t) * r.invExtremumSlip;
    return c.extremumValue * (1.5f * t - 0.5f * t * t * t);
  }
  if (s >= c.asymptoteSlip) return c.asymptoteValue;
  float t = (s - c.extremumSlip) * r.invSpan;
  slope = (c.asymptoteValue - c.extremumValue) * 6 * t * (1 - t) * r.invSpan;
  return c.extremumValue + (c.asymptoteValue - c.extremumValue) * t * t * (3 - 2 * t);
}

// One friction row, solved implicitly: the impulse P (reducing the slip speed u) that satisfies
// P = dt * F(u_after) with u_after = uFree - P * k, where F is the curve force at the slip that
// the step ends with. `stick` lets static friction cancel the slip outright within the peak.
// invK is 1 / k.
float SolveRow(float uFree, float k, float invK, const RowTerms& r) {
  if (uFree == 0 || r.load <= 0 || k <= 0) return 0;
  float a = std::fabs(uFree);
  float stop = a * invK;
  if (r.stick && stop <= r.peak) return Sign(uFree) * stop;
  // Root of h(u) = (a - u) / k - dt * load * curve(u / denom) in [0, a]: h(0) > 0 >= h(a).
  // Newton from the linear-region answer, kept inside the bracket by bisection.
  const float gain = r.gain;
  float lo = 0, hi = a;
  float u = a / (1 + k * gain * r.slope0);
  for (int i = 0; i < kRootIterations; ++i) {
    float slope;
    float f = RowCurveAndSlope(r, u * r.invDenom, slope);
    float h = (a - u) * invK - r.dtLoad * f;
    if (h > 0)
      lo = u;
    else
      hi = u;
    float dh = -invK - gain * slope;
    float next = u - h / dh;
    if (!(next > lo && next < hi)) next = 0.5f * (lo + hi);
    bool done = std::fabs(next - u) < 1e-3f * a;
    u = next;
    if (done) break;
  }
  return Sign(uFree) * (a - u) * invK;
}

// Inverse effective mass of a body point along a direction (impulse at `ra`, speed at `rp`).
float InvMassAlong(float invMass, const btMatrix3x3& invI, const Vector3& rp, const Vector3& ra,
                   const Vector3& d) {
  btVector3 ja = Bt(glm::cross(ra, d));
  btVector3 jp = Bt(glm::cross(rp, d));
  float k = invMass + jp.dot(invI * ja);
  return std::max(k, invMass * 0.1f);
}
}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
  float slope;
  return CurveAndSlope(*this, std::fabs(slip), slope);
}

// Steps every enabled wheel inside the physics step, grouped by the body they push.
struct WheelStepper {
  struct Work {
    // Filled in place: every field is written before it is read.
    Work() {}
    WheelCollider* wheel;
    bool grounded;
    Vector3 up, forward, right;  // wheel axes (steer included)
    Vector3 point, normal, fg, sg, apply, rp, ra;
    Vector3 groundVelocity;
    Rigidbody* groundBody;
    Collider* collider;
    float load;
    float kf, ks;  // body inverse effective masses along fg, sg
    float mw;      // rim mass I / r^2
    float rim;     // rim speed
    float px = 0, py = 0, pb = 0;
    float denomF, denomS;
    bool stick;
    // What the sweeps read unchanged: the rows' curve terms, the brake's impulse, the
    // friction ellipse's axes and the forward row's mass with the rim.
    RowTerms forwardRow, sidewaysRow;
    float brake, tyreLimit, mx, my, rimAndBody;
    // Reciprocals the sweeps multiply by.
    float invMw, invKf, invKs, invMx, invMy, invRimAndBody;
    // The body's motion when the row was last solved, and whether that solve changed little.
    Vector3 vSolved, wSolved;
    bool settled = false;
  };
  struct Group {
    Rigidbody* body;
    std::vector<WheelCollider*> wheels;
    // The meshes under the group's wheels, kept from step to step while they hold.
    MeshRayBatch batch;
  };

  std::vector<WheelCollider*> wheels;
  // groups[0, used) this step, in the order their bodies first appear among the wheels.
  std::vector<Group> groups;
  size_t used = 0;
  // Each body's group this step (entries of other steps are stale).
  struct GroupOf {
    size_t index;
    uint64_t step;
  };
  std::unordered_map<const Rigidbody*, GroupOf> groupOf;
  uint64_t stepCount = 0;
  std::vector<Work> work;
  struct Ray {
    Vector3 origin, up, forward, right;
    float length;
  };
  std::vector<Ray> rays;
  StepMasks masks;
  std::vector<double> xs, zs;
  PhysicsWorld* world = nullptr;
  int callbackId = -1;
  int shutdownId = -1;

  // Never destroyed: components may outlive static destruction at exit.
  static WheelStepper& Get() {
    static WheelStepper* s = new WheelStepper;
    return *s;
  }

  void Attach() {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (w == world && callbackId >= 0) return;
    world = w;
    callbackId = w->AddPreStepCallback([this](float dt) { Step(dt); }, 0);
    shutdownId = w->AddShutdownListener([this] {
      world = nullptr;
      callbackId = -1;
      shutdownId = -1;
    });
  }

  void Add(WheelCollider* w) {
    if (std::find(wheels.begin(), wheels.end(), w) == wheels.end()) wheels.push_back(w);
    Attach();
  }
  void Remove(WheelCollider* w) {
    wheels.erase(std::remove(wheels.begin(), wheels.end(), w), wheels.end());
  }

  static Rigidbody* ResolveBody(WheelCollider* w) {
    // Still alive and a parent as long as no parent link changed and no component was
    // destroyed since it was found.
    const uint64_t version = GameObject::structureVersion();
    if (w->bodyFound_ && w->bodyStamp_ == version) return w->bodyFound_;
    Rigidbody* rb = w->body_.get();
    if (!rb || !rb->gameObject() || !w->transform()->IsChildOf(rb->transform())) {
      rb = w->GetComponentInParent<Rigidbody>();
      w->body_ = rb;
    }
    w->bodyFound_ = rb;
    w->bodyStamp_ = version;
    return rb;
  }

  static void SpinInAir(WheelCollider* w, float dt) {
    float inertia = 0.5f * w->mass * w->radius * w->radius;
    if (inertia <= 1e-6f) return;
    w->spin_ += w->motorTorque / inertia * dt;
    w->spin_ /= 1.0f + std::max(0.0f, w->wheelDampingRate) * dt / inertia;
    float brake = std::max(0.0f, w->brakeTorque) * dt / inertia;
    w->spin_ = std::fabs(w->spin_) <= brake ? 0.0f : w->spin_ - Sign(w->spin_) * brake;
  }

  static void Advance(WheelCollider* w, float dt) {
    w->spinAngle_ = std::fmod(w->spinAngle_ + w->spin_ * dt, kTwoPi);
  }

  // The batch of the body's wheels in the last step, if it had any.
  const MeshRayBatch* HeldFor(const Rigidbody* rb) const {
    auto it = groupOf.find(rb);
    if (it == groupOf.end() || it->second.step != stepCount) return nullptr;
    const Group& g = groups[it->second.index];
    return g.body == rb ? &g.batch : nullptr;
  }

  size_t GroupFor(Rigidbody* rb) {
    GroupOf& slot = groupOf.try_emplace(rb, GroupOf{0, 0}).first->second;
    if (slot.step != stepCount) {
      slot = {used++, stepCount};
      if (slot.index == groups.size()) groups.emplace_back();
      groups[slot.index].body = rb;
      groups[slot.index].wheels.clear();
    }
    return slot.index;
  }

  void Step(float dt) {
    if (dt <= 0 || wheels.empty()) return;
    ++stepCount;
    used = 0;
    masks.known = 0;
    // A car's wheels mostly follow each other: the last body's group is at hand, and the last
    // body found fit to push still is (nothing between two wheels changes a body).
    Rigidbody* lastBody = nullptr;
    size_t lastGroup = 0;
    for (WheelCollider* w : wheels) {
      if (!w->isActiveAndEnabled()) continue;
      Rigidbody* rb = ResolveBody(w);
      if (!rb || (rb != lastBody && (!rb->isActiveAndEnabled() || !rb->btBody()))) {
        w->grounded_ = false;
        w->hit_ = WheelHit{};
        w->travel_ = w->suspensionDistance;
        SpinInAir(w, dt);
        Advance(w, dt);
        continue;
      }
      if (rb != lastBody) {
        lastGroup = GroupFor(rb);
        lastBody = rb;
      }
      groups[lastGroup].wheels.push_back(w);
    }
    // Bodies gone since keep no entries for long.
    if (groupOf.size() > 2 * used + 64)
      std::erase_if(groupOf, [this](const auto& e) { return e.second.step != stepCount; });
    for (size_t i = 0; i < used; ++i) StepBody(groups[i], dt);
  }

  void ShareMass(Group& g, const btRigidBody& rb) {
    // Least-norm weights that sum to 1 and balance the centre of mass in the body's plane.
    Transform* t = g.body->transform();
    Vector3 com = V3(rb.getCenterOfMassPosition());
    Vector3 ax = t->right(), az = t->forward();
    double s[3][3] = {};
    size_t n = g.wheels.size();
    xs.resize(n);
    zs.resize(n);
    for (size_t i = 0; i < n; ++i) {
      Vector3 d = rays[i].origin - com;
      xs[i] = glm::dot(d, ax);
      zs[i] = glm::dot(d, az);
      double row[3] = {1, xs[i], zs[i]};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) s[a][b] += row[a] * row[b];
    }
    double det = s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
                 s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
                 s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
    float mass = rb.getInvMass() > 0 ? 1.0f / rb.getInvMass() : g.body->mass();
    if (std::fabs(det) < 1e-9) {
      for (WheelCollider* w : g.wheels) w->sprungMass_ = mass / static_cast<float>(n);
      return;
    }
    // Cramer's rule for the first column of s^-1 (r = e0).
    double c0 = (s[1][1] * s[2][2] - s[1][2] * s[2][1]) / det;
    double c1 = -(s[1][0] * s[2][2] - s[1][2] * s[2][0]) / det;
    double c2 = (s[1][0] * s[2][1] - s[1][1] * s[2][0]) / det;
    for (size_t i = 0; i < n; ++i) {
      double weight = c0 + c1 * xs[i] + c2 * zs[i];
      g.wheels[i]->sprungMass_ = static_cast<float>(std::max(0.0, weight) * mass);
    }
  }

  void StepBody(Group& g, float dt) {
    Rigidbody* body = g.body;
    btRigidBody* rb = body->btBody();
    const float invMass = rb->getInvMass();
    const btMatrix3x3& invI = rb->getInvInertiaTensorWorld();
    const Vector3 com = V3(rb->getCenterOfMassPosition());
    Vector3 v = V3(rb->getLinearVelocity());
    Vector3 w = V3(rb->getAngularVelocity());
    const bool dynamic = invMass > 0 && !body->isKinematic();

    const float gravity = glm::length(world->gravity());

    work.clear();
    // Every wheel's ray first: the group's rays share one search of the meshes around them.
    rays.clear();
    Vector3 regionMin(std::numeric_limits<float>::max()), regionMax = -regionMin;
    for (WheelCollider* wheel : g.wheels) {
      Ray& r = rays.emplace_back();
      Transform* t = wheel->transform();
      r.origin = t->TransformPoint(wheel->center);
      // One read of the rotation for the three axes (each is the rotation applied to one).
      const Quaternion q = t->rotation();
      r.up = SafeNormalize(q * Vector3(0, 1, 0));
      r.forward = SafeNormalize(q * Vector3(0, 0, 1));
      r.right = SafeNormalize(q * Vector3(1, 0, 0));
      r.length = std::max(0.0f, wheel->suspensionDistance) + std::max(0.0f, wheel->radius);
      const Vector3 end = r.origin - r.up * r.length;
      regionMin = glm::min(regionMin, glm::min(r.origin, end));
      regionMax = glm::max(regionMax, glm::max(r.origin, end));
    }
    ShareMass(g, *rb);
    const Vector3 slack(kRegionSlack);
    MeshRayBatch& batch = g.batch;
    if (rays.size() > 1)
      batch.Begin(regionMin - slack, regionMax + slack);
    else
      batch.End();
    Vector3 suspensionImpulse(0), suspensionAngular(0);
    for (size_t i = 0; i < g.wheels.size(); ++i) {
      WheelCollider* wheel = g.wheels[i];
      const Ray& r = rays[i];
      Work& k = work.emplace_back();
      k.wheel = wheel;
      const Vector3 origin = r.origin;
      k.up = r.up;
      Quaternion steer = Quat::AngleAxis(wheel->steerAngle, k.up);
      k.forward = steer * r.forward;
      k.right = steer * r.right;
      float travelMax = std::max(0.0f, wheel->suspensionDistance);
      float radius = std::max(0.0f, wheel->radius);
      float inertia = 0.5f * wheel->mass * radius * radius;

      PhysicsWorld::QueryFilter filter;
      filter.layerMask = masks.For(*world, wheel->gameObject()->layer());
      filter.triggers = QueryTriggerInteraction::Ignore;
      filter.ignoreBody = body;
      RaycastHit hit;
      k.grounded = radius > 0 && inertia > 1e-6f &&
                   world->Raycast(origin, -k.up, travelMax + radius, filter, &hit, &batch);
      if (!k.grounded) {
        work.pop_back();
        wheel->grounded_ = false;
        wheel->hit_ = WheelHit{};
        wheel->travel_ = travelMax;
        SpinInAir(wheel, dt);
        Advance(wheel, dt);
        continue;
      }
      wheel->travel_ = std::clamp(hit.distance - radius, 0.0f, travelMax);
      float compression = travelMax - wheel->travel_;
      k.point = hit.point;
      k.normal = SafeNormalize(hit.normal);
      k.groundBody = hit.rigidbody;
      k.collider = hit.collider;
      k.groundVelocity = hit.rigidbody ? hit.rigidbody->GetPointVelocity(hit.point) : Vector3(0);
      k.apply = hit.point + k.up * wheel->forceAppPointDistance;
      k.rp = k.point - com;
      k.ra = k.apply - com;
      Vector3 pointVelocity = v + glm::cross(w, k.rp) - k.groundVelocity;
      float compressionSpeed = -glm::dot(pointVelocity, k.up);
      const JointSpring& s = wheel->suspensionSpring;
      float rest = std::clamp(s.targetPosition, 0.0f, 1.0f) * travelMax;
      k.load = std::max(0.0f, wheel->sprungMass_ * gravity + s.spring * (compression - rest) +
                                  s.damper * compressionSpeed);
      Vector3 f = k.up * (k.load * dt);
      suspensionImpulse += f;
      suspensionAngular += glm::cross(k.ra, f);

      k.fg = SafeNormalize(OnPlane(k.forward, k.normal));
      k.sg = SafeNormalize(OnPlane(k.right, k.normal));
      k.mw = inertia / (radius * radius);
      // Motor and damping first; brake and ground act in the solve.
      wheel->spin_ += wheel->motorTorque / inertia * dt;
      wheel->spin_ /= 1.0f + std::max(0.0f, wheel->wheelDampingRate) * dt / inertia;
      k.rim = wheel->spin_ * radius;
    }
    batch.End();
    if (work.empty()) return;

    // The velocity the body would end the step with before tyre forces.
    if (dynamic) {
      if (body->useGravity()) v += world->gravity() * dt;
      v += suspensionImpulse * invMass;
      w += V3(invI * Bt(suspensionAngular));
    }
    for (Work& k : work) {
      Vector3 c = v + glm::cross(w, k.rp) - k.groundVelocity;
      float along = std::fabs(glm::dot(c, k.fg));
      float planar = glm::length(OnPlane(c, k.normal));
      k.denomF = std::max(along, WheelCollider::kSlipSpeedFloor);
      k.denomS = std::max(planar, WheelCollider::kSlipSpeedFloor);
      k.stick = planar < WheelCollider::kStaticSpeed;
      k.kf = dynamic ? InvMassAlong(invMass, invI, k.rp, k.ra, k.fg) : 0.0f;
      k.ks = dynamic ? InvMassAlong(invMass, invI, k.rp, k.ra, k.sg) : 0.0f;
      const WheelCollider* wheel = k.wheel;
      const WheelFrictionCurve& fc = wheel->forwardFriction;
      const WheelFrictionCurve& sc = wheel->sidewaysFriction;
      float forwardLoad = k.load * std::max(0.0f, fc.stiffness);
      k.forwardRow = MakeRow(fc, forwardLoad, k.denomF, k.stick, dt);
      k.sidewaysRow = MakeRow(sc, k.load * std::max(0.0f, sc.stiffness), k.denomS, k.stick, dt);
      k.brake = (std::max(0.0f, wheel->brakeTorque) / wheel->radius +
                 WheelCollider::kRollingResistance * k.load) *
                dt;
      k.tyreLimit = dt * forwardLoad * std::max(fc.extremumValue, fc.asymptoteValue);
      k.mx = dt * k.load * std::max(0.0f, fc.stiffness) *
             std::max(fc.extremumValue, fc.asymptoteValue);
      k.my = dt * k.load * std::max(0.0f, sc.stiffness) *
             std::max(sc.extremumValue, sc.asymptoteValue);
      k.rimAndBody = 1.0f / k.mw + k.kf;
      k.invMw = 1.0f / k.mw;
      k.invKf = k.kf > 0 ? 1.0f / k.kf : 0.0f;
      k.invKs = k.ks > 0 ? 1.0f / k.ks : 0.0f;
      k.invMx = k.mx > 0 ? 1.0f / k.mx : 0.0f;
      k.invMy = k.my > 0 ? 1.0f / k.my : 0.0f;
      k.invRimAndBody = 1.0f / k.rimAndBody;
    }

    float lastSize = 1e-6f;
    for (int it = 0; it < kSolverIterations; ++it) {
      float change = 0, size = 1e-6f;
      for (Work& k : work) {
        const float brake = k.brake;
        // Without this wheel's own impulses.
        float rimFree = k.rim + (k.pb + k.px) * k.invMw;
        if (k.load <= 0) {
          k.pb = std::clamp(rimFree * k.mw, -brake, brake);
          k.rim = rimFree - k.pb * k.invMw;
          continue;
        }
        // A settled row whose contact the other rows have since moved by less than the sweep's
        // tolerance would solve to the same impulses: it keeps them.
        if (k.settled) {
          Vector3 d = (v - k.vSolved) + glm::cross(w - k.wSolved, k.rp);
          float drift = (k.kf > 0 ? std::fabs(glm::dot(d, k.fg)) * k.invKf : 0.0f) +
                        (k.ks > 0 ? std::fabs(glm::dot(d, k.sg)) * k.invKs : 0.0f);
          if (drift < kSettledShare * lastSize) {
            size = std::max(size, std::fabs(k.px) + std::fabs(k.py));
            continue;
          }
        }
        Vector3 c = v + glm::cross(w, k.rp) - k.groundVelocity;
        float along = glm::dot(c, k.fg) - k.px * k.kf;
        // Locked by the brake: the tyre pushes against the fixed rim; else the brake slips at
        // its full torque and the tyre spins the rim.
        float px = 0;
        bool locked = false;
        if (brake > 0 && std::fabs(rimFree * k.mw) <= brake + k.tyreLimit) {
          px = SolveRow(-along, k.kf, k.invKf, k.forwardRow);
          locked = std::fabs(rimFree * k.mw - px) <= brake;
        }
        if (!locked) {
          float pb = std::clamp(rimFree * k.mw - px, -brake, brake);
          float rim = rimFree - pb * k.invMw;
          px = SolveRow(rim - along, k.rimAndBody, k.invRimAndBody, k.forwardRow);
        }
        float uy = glm::dot(c, k.sg) + k.py * k.ks;
        float py = dynamic ? SolveRow(uy, k.ks, k.invKs, k.sidewaysRow) : 0.0f;
        float ex = k.mx > 0 ? px * k.invMx : 0.0f, ey = k.my > 0 ? py * k.invMy : 0.0f;
        float e = ex * ex + ey * ey;
        if (e > 1) {
          float scale = 1.0f / std::sqrt(e);
          px *= scale;
          py *= scale;
        }
        float dpx = px - k.px, dpy = py - k.py;
        Vector3 j = k.fg * dpx - k.sg * dpy;
        if (dynamic) {
          v += j * invMass;
          w += V3(invI * Bt(glm::cross(k.ra, j)));
        }
        k.pb = std::clamp(rimFree * k.mw - px, -brake, brake);
        k.rim = rimFree - (k.pb + px) * k.invMw;
        k.px = px;
        k.py = py;
        k.vSolved = v;
        k.wSolved = w;
        float moved = std::fabs(dpx) + std::fabs(dpy);
        k.settled = moved < kSettledShare * std::max(lastSize, std::fabs(px) + std::fabs(py));
        change = std::max(change, moved);
        size = std::max(size, std::fabs(px) + std::fabs(py));
      }
      if (change < kSettledShare * size) break;
      lastSize = size;
    }

    for (Work& k : work) {
      WheelCollider* wheel = k.wheel;
      Vector3 force = k.up * k.load + (k.fg * k.px - k.sg * k.py) / dt;
      if (dynamic) body->AddForceAtPosition(force, k.apply);
      if (k.groundBody && k.groundBody != body && !k.groundBody->isKinematic())
        k.groundBody->AddForceAtPosition(-force, k.point);
      wheel->spin_ = k.rim / wheel->radius;
      Advance(wheel, dt);

      Vector3 c = v + glm::cross(w, k.rp) - k.groundVelocity;
      float along = glm::dot(c, k.fg);
      float planar = glm::length(OnPlane(c, k.normal));
      WheelHit& h = wheel->hit_;
      h.collider = k.collider;
      h.point = k.point;
      h.normal = k.normal;
      h.forwardDir = k.fg;
      h.sidewaysDir = k.sg;
      h.force = k.load;
      h.forwardSlip = (k.rim - along) / std::max(std::fabs(along), WheelCollider::kSlipSpeedFloor);
      h.sidewaysSlip = glm::dot(c, k.sg) / std::max(planar, WheelCollider::kSlipSpeedFloor);
      wheel->grounded_ = true;
    }
  }
};

WheelCollider::WheelCollider() = default;

WheelCollider::WheelCollider(const WheelCollider& o)
    : Collider(o),
      center(o.center),
      suspensionDistance(o.suspensionDistance),
      steerAngle(o.steerAngle),
      motorTorque(o.motorTorque),
      brakeTorque(o.brakeTorque),
      radius(o.radius),
      mass(o.mass),
      wheelDampingRate(o.wheelDampingRate),
      forceAppPointDistance(o.forceAppPointDistance),
      suspensionSpring(o.suspensionSpring),
      forwardFriction(o.forwardFriction),
      sidewaysFriction(o.sidewaysFriction) {}

WheelCollider::~WheelCollider() { WheelStepper::Get().Remove(this); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  hit = grounded_ ? hit_ : WheelHit{};
  return grounded_;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  Transform* t = transform();
  const Quaternion q = t->rotation();
  Vector3 up = SafeNormalize(q * Vector3(0, 1, 0));
  // A suspension shortened since the last step never shows the wheel beyond its new reach.
  position = t->TransformPoint(center) - up * std::min(travel_, suspensionDistance);
  // About the unit axes themselves (what AngleAxis makes of them after normalising them).
  rotation = q * glm::angleAxis(steerAngle * Mathf::Deg2Rad, Vec3::up) *
             glm::angleAxis(spinAngle_ * Mathf::Rad2Deg * Mathf::Deg2Rad, Vec3::right);
}

const MeshRayBatch* WheelCollider::HeldMeshesOf(const Rigidbody* body) {
  return WheelStepper::Get().HeldFor(body);
}

Rigidbody* WheelCollider::attachedBody() const {
  if (Rigidbody* rb = body_.get()) return rb;
  return GetComponentInParent<Rigidbody>();
}

void WheelCollider::OnEnable() {
  Collider::OnEnable();
  if (gameObject()->isTemplate()) return;
  travel_ = suspensionDistance;
  WheelStepper::Get().Add(this);
}

void WheelCollider::OnDisable() {
  Collider::OnDisable();
  WheelStepper::Get().Remove(this);
  grounded_ = false;
  hit_ = WheelHit{};
}

void WheelCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius);
  v("mass", mass);
  v("wheelDampingRate", wheelDampingRate);
  v("suspensionDistance", suspensionDistance);
  v("suspensionSpring", suspensionSpring);
  v("forceAppPointDistance", forceAppPointDistance);
  v("center", center);
  v("forwardFriction", forwardFriction);
  v("sidewaysFriction", sidewaysFriction);
  v("motorTorque", motorTorque);
  v("brakeTorque", brakeTorque);
  v("steerAngle", steerAngle);
}

std::unique_ptr<btCollisionShape> WheelCollider::BuildShape(const Vector3&, btTransform& offset) {
  offset = btTransform::getIdentity();
  return nullptr;
}

}  // namespace engine
