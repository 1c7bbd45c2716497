/*
 * Emits, moves and retires particles, with the running state held in state_. Simulate first ages
 * and moves the existing particles, then emits new ones by rate, distance and burst through
 * EmitOne, and last records the emitter's position for the next step. A stopped system still moves
 * the particles it has left, while a paused one stands still. Random draws come from one
 * generator, seeded before its first use, so their order decides the result.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"
#include "platform/render/particle_simulation.h"

namespace engine {
namespace {

// Gravity as the physics has it; the gravity modifier scales it.
constexpr float kGravity = -9.81f;

}  // namespace

MinMaxCurve MinMaxCurve::FromCurve(AnimationCurve c, float multiplier) {
  MinMaxCurve m;
  m.mode = Mode::Curve;
  m.curve = std::move(c);
  m.curveMultiplier = multiplier;
  return m;
}

// random picks between the two constants, t a place on the curve, and a mode ignores the input it
// has no use for. constantMin 2, constantMax 6 and random 0.25 give 3.
float MinMaxCurve::Evaluate(float t, float random) const {
  switch (mode) {
    case Mode::Constant:
      return constant;
    case Mode::TwoConstants:
      return constantMin + (constantMax - constantMin) * random;
    case Mode::Curve:
      return curve.Evaluate(t) * curveMultiplier;
  }
  return constant;
}

Color MinMaxGradient::Evaluate(float t, float random) const {
  switch (mode) {
    case Mode::Color:
      return color;
    case Mode::TwoColors:
      return Color::LerpUnclamped(colorMin, colorMax, random);
    case Mode::Gradient:
      return gradient.Evaluate(t);
  }
  return color;
}

void ParticleSystem::Fields(FieldVisitor& v) {
  v("duration", main.duration);
  v("loop", main.loop);
  v("playOnAwake", main.playOnAwake);
  v("gravityModifier", main.gravityModifier);
  v("simulationSpeed", main.simulationSpeed);
  v("maxParticles", main.maxParticles);
  v("emissionEnabled", emission.enabled);
  v("useAutoRandomSeed", useAutoRandomSeed);
}

// Takes effect once, from whichever of Awake, BeginEmitting or Emit comes first. An index is drawn
// only for automatic seeds, so a system with a fixed randomSeed does not shift the seeds of
// others.
void ParticleSystem::Seed() {
  if (state_.seeded) return;
  state_.seeded = true;
  uint32_t seed = randomSeed;
  if (useAutoRandomSeed) {
    // The run's seed and the order systems were made in: the same run gives the same sparks.
    seed =
        Engine::options().seed * 2654435761u + 40503u * ParticleSimulation::Get().NextSeedIndex();
  }
  state_.rng.InitState(static_cast<int>(seed));
}

void ParticleSystem::Awake() { Seed(); }

void ParticleSystem::OnEnable() {
  ParticleSimulation::Get().Add(this);
  if (main.playOnAwake && state_.phase == Phase::Stopped && state_.particles.empty())
    BeginEmitting(true);
}

void ParticleSystem::OnDisable() {
  ParticleSimulation::Get().Remove(this);
  state_.phase = Phase::Stopped;
  state_.emitting = false;
  state_.particles.clear();
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  return GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::BeginEmitting(bool restart) {
  Seed();
  ParticleSimulation::Get().Add(this);
  if (restart) {
    state_.time = 0;
    state_.rateCarry = state_.distanceCarry = 0;
    // Otherwise a system moved while out of the simulation would measure its distance from the old
    // place and lay a trail across the gap.
    state_.hasLastPosition = false;
    state_.delay = main.startDelay.Evaluate(0, state_.rng.value());
  }
  state_.phase = Phase::Playing;
  state_.emitting = true;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) {
    // A system paused while playing goes on where it was, even if it had ceased to emit and was
    // waiting for its last particles. One paused while stopped falls through and starts from time
    // 0, as does a playing system that no longer emits.
    if (ps->state_.phase == Phase::Paused) {
      ps->state_.phase = ps->state_.pausedFrom;
      ps->state_.pausedFrom = Phase::Stopped;
      if (ps->state_.phase == Phase::Playing) continue;
    }
    if (ps->state_.phase == Phase::Playing && ps->state_.emitting) continue;
    ps->BeginEmitting(true);
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (ParticleSystem* ps : Family(withChildren)) {
    ps->state_.phase = Phase::Stopped;
    ps->state_.emitting = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->state_.particles.clear();
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) {
    // A second Pause would store Paused in pausedFrom, and Play would then restart the system
    // instead of resuming it.
    if (ps->state_.phase == Phase::Paused) continue;
    ps->state_.pausedFrom = ps->state_.phase;
    ps->state_.phase = Phase::Paused;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) ps->state_.particles.clear();
}

Matrix4x4 ParticleSystem::SimulationToWorld() const {
  return main.simulationSpace == ParticleSystemSimulationSpace::World
             ? Matrix4x4(1.0f)
             : transform()->localToWorldMatrix();
}

void ParticleSystem::ShapePoint(Vector3& p, Vector3& d) {
  Rng& r = state_.rng;
  p = Vector3(0);
  d = Vector3(0, 0, 1);
  if (!shape.enabled) return;
  switch (shape.shapeType) {
    case ParticleSystemShapeType::Cone: {
      const Vector2 disc = r.insideUnitCircle();
      p = Vector3(disc.x, disc.y, 0) * shape.radius;
      // Directions fan out with the distance from the axis, up to the cone's angle at its rim.
      const float tilt = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
      // The tilt comes from the disc point, not from p, so a cone of radius 0 still fans out. With
      // angle 45, a point halfway to the rim has slope 0.5 and leans by about 26.6 degrees.
      d = glm::normalize(Vector3(disc.x * tilt, disc.y * tilt, 1));
      break;
    }
    case ParticleSystemShapeType::Sphere: {
      d = r.onUnitSphere();
      // The cube root spreads points evenly through the volume: a draw of 0.125 lands at half the
      // radius, which encloses an eighth of the sphere.
      p = d * shape.radius * std::cbrt(r.value());
      break;
    }
    case ParticleSystemShapeType::Box:
      p = Vector3(r.Range(-0.5f, 0.5f), r.Range(-0.5f, 0.5f), r.Range(-0.5f, 0.5f));
      break;
    case ParticleSystemShapeType::Edge:
      p = Vector3(0, 0, r.value() * shape.length);
      d = Vector3(0, 1, 0);
      break;
    case ParticleSystemShapeType::Mesh:
      MeshPoint(p, d);
      break;
  }
  const Quaternion rot = Quat::Euler(shape.rotation);
  const Vector3 scale = shape.shapeType == ParticleSystemShapeType::Box ? shape.scale : Vector3(1);
  p = rot * (p * scale) + shape.position;
  d = rot * d;
}

void ParticleSystem::MeshPoint(Vector3& p, Vector3& d) {
  const Mesh* mesh = shape.mesh.get();
  if (!mesh) return;
  const auto& v = mesh->vertices();
  State& st = state_;
  // Rebuilt only when the mesh or its version changes. areas holds running totals: triangles of
  // area 1 and 3 give {1, 4}.
  if (st.areaMesh != mesh || st.areaVersion != mesh->version()) {
    st.triangles = mesh->triangles();
    st.areas.clear();
    float total = 0;
    const std::vector<int>& tris = st.triangles;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      const Vector3 &a = v[tris[t]], &b = v[tris[t + 1]], &c = v[tris[t + 2]];
      total += 0.5f * glm::length(glm::cross(b - a, c - a));
      st.areas.push_back(total);
    }
    st.areaMesh = mesh;
    st.areaVersion = mesh->version();
  }
  const std::vector<int>& tris = st.triangles;
  if (st.areas.empty() || !(st.areas.back() > 0)) return;
  // A triangle by its share of the area, then a point spread evenly over it.
  const float pick = st.rng.value() * st.areas.back();
  // With totals {1, 4}, a draw of 0.5 makes pick 2. The first total not below it is 4, so triangle
  // 1 is chosen and t is 3, its first index in tris.
  const size_t t =
      std::min<size_t>(std::lower_bound(st.areas.begin(), st.areas.end(), pick) - st.areas.begin(),
                       st.areas.size() - 1) *
      3;
  float u = st.rng.value(), w = st.rng.value();
  // u and w cover a parallelogram twice the triangle's size, so the far half is folded back: (0.8,
  // 0.6) becomes (0.2, 0.4).
  if (u + w > 1) u = 1 - u, w = 1 - w;
  const Vector3 &a = v[tris[t]], &b = v[tris[t + 1]], &c = v[tris[t + 2]];
  p = a + (b - a) * u + (c - a) * w;
  // Clockwise faces: the normal is (c - a) x (b - a) in the engine's left-handed frame.
  const Vector3 n = glm::cross(c - a, b - a);
  const float len = glm::length(n);
  d = len > 1e-12f ? n / len : Vector3(0, 1, 0);
}

void ParticleSystem::EmitOne(const Matrix4x4& toWorld, const Quaternion& worldRotation) {
  if (static_cast<int>(state_.particles.size()) >= main.maxParticles) return;
  Rng& r = state_.rng;
  Vector3 p, d;
  ShapePoint(p, d);
  Particle q;
  // Stays with the particle, so its over-lifetime values do not flicker between steps. The start
  // settings below each take a draw of their own even when their mode ignores it, so changing one
  // mode leaves the others' values as they were.
  q.random = r.value();
  const float emitT = main.duration > 0 ? state_.time / main.duration : 0;
  q.startLifetime = std::max(main.startLifetime.Evaluate(emitT, r.value()), 1e-4f);
  q.remainingLifetime = q.startLifetime;
  const float speed = main.startSpeed.Evaluate(emitT, r.value());
  q.startSize = q.size = main.startSize.Evaluate(emitT, r.value());
  q.rotation = main.startRotation.Evaluate(emitT, r.value());
  q.startColor = q.color = main.startColor.Evaluate(emitT, r.value());
  // Local particles do not use toWorld, so the spread of EmitAlong has no effect on them. In world
  // space the velocity takes the rotation alone: the object's scale shifts the starting point but
  // not the speed.
  if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
    q.position = Vector3(toWorld * Vector4(p, 1));
    q.velocity = worldRotation * d * speed;
  } else {
    q.position = p;
    q.velocity = d * speed;
  }
  state_.particles.push_back(q);
}

void ParticleSystem::Emit(int count) {
  Seed();
  ParticleSimulation::Get().Add(this);
  const Matrix4x4 toWorld = transform()->localToWorldMatrix();
  const Quaternion rotation = transform()->rotation();
  for (int i = 0; i < count; ++i) EmitOne(toWorld, rotation);
}

void ParticleSystem::EmitAlong(int n, const Vector3& from, const Vector3& to) {
  Matrix4x4 toWorld = transform()->localToWorldMatrix();
  const Quaternion rotation = transform()->rotation();
  for (int i = 0; i < n; ++i) {
    // Spread over the way moved this frame, so a fast emitter leaves a trail, not clumps.
    const float f = (i + 1.0f) / n;
    // Column 3 holds the translation. With n = 4 the particles go to 0.25, 0.5, 0.75 and 1 of the
    // way: one at `to`, none at `from`, where the last step ended.
    toWorld[3] = Vector4(from + (to - from) * f, 1);
    EmitOne(toWorld, rotation);
  }
}

void ParticleSystem::EmitBursts(float from, float to) {
  const Matrix4x4 toWorld = transform()->localToWorldMatrix();
  const Quaternion rotation = transform()->rotation();
  for (const ParticleBurst& b : emission.bursts)
    for (int c = 0; c < std::max(b.cycleCount, 1); ++c) {
      // Time 0.5, repeatInterval 0.25 and cycleCount 3 are due at 0.5, 0.75 and 1. Past the start,
      // the window leaves out `from` and takes in `to`, so a time on the border of two steps
      // belongs to the earlier one.
      const float at = b.time + c * b.repeatInterval;
      // The start of a cycle belongs to it: a burst at 0 fires as the system starts.
      if ((at > from || (from == 0 && at == 0)) && at <= to)
        for (int i = 0; i < b.count; ++i) EmitOne(toWorld, rotation);
    }
}

void ParticleSystem::Simulate(float dtIn) {
  if (state_.phase == Phase::Paused) return;
  const float dt = dtIn * main.simulationSpeed;
  if (dt <= 0) return;

  // Age, move and retire what is there.
  const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
  Vector3 gravity(0, kGravity * main.gravityModifier, 0);
  // Velocities are kept in simulation space, so world gravity has to be turned into the object's
  // frame.
  if (!world) gravity = transform()->InverseTransformDirection(gravity);
  auto& ps = state_.particles;
  for (size_t i = 0; i < ps.size();) {
    Particle& q = ps[i];
    q.remainingLifetime -= dt;
    if (q.remainingLifetime <= 0) {
      // The last particle fills the gap and i stays put, so that one is aged in this pass too. The
      // list keeps no order.
      q = ps.back();
      ps.pop_back();
      continue;
    }
    const float t = q.age();
    q.velocity += gravity * dt;
    // Kept apart from velocity and worked out anew each step: a constant 2 moves the particle at 2
    // units a second, where adding it to velocity would build up.
    q.animatedVelocity = Vector3(0);
    if (velocityOverLifetime.enabled) {
      Vector3 v(velocityOverLifetime.x.Evaluate(t, q.random),
                velocityOverLifetime.y.Evaluate(t, q.random),
                velocityOverLifetime.z.Evaluate(t, q.random));
      const bool localV = velocityOverLifetime.space == ParticleSystemSimulationSpace::Local;
      if (world && localV) v = transform()->TransformDirection(v);
      if (!world && !localV) v = transform()->InverseTransformDirection(v);
      q.animatedVelocity = v;
    }
    q.position += (q.velocity + q.animatedVelocity) * dt;
    q.size =
        q.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(t, q.random) : 1);
    q.color = colorOverLifetime.enabled
                  ? q.startColor * colorOverLifetime.color.Evaluate(t, q.random)
                  : q.startColor;
    ++i;
  }

  // Emit.
  const Vector3 here = transform()->position();
  if (isEmitting()) {
    if (state_.delay > 0) {
      state_.delay -= dt;
    } else {
      const float before = state_.time;
      float after = before + dt;
      const float cycleT = main.duration > 0 ? before / main.duration : 0;
      if (emission.enabled) {
        // The fraction left over is carried on: rate 6 with dt 0.25 adds 1.5, so one particle goes
        // out now, and the next step reaches 2 and sends two.
        state_.rateCarry +=
            std::max(emission.rateOverTime.Evaluate(cycleT, state_.rng.value()), 0.0f) * dt;
        const int n = static_cast<int>(state_.rateCarry);
        state_.rateCarry -= n;
        if (n > 0) EmitAlong(n, state_.hasLastPosition ? state_.lastPosition : here, here);
        if (state_.hasLastPosition) {
          const float rate = emission.rateOverDistance.Evaluate(cycleT, state_.rng.value());
          state_.distanceCarry += std::max(rate, 0.0f) * glm::distance(here, state_.lastPosition);
          const int m = static_cast<int>(state_.distanceCarry);
          state_.distanceCarry -= m;
          if (m > 0) EmitAlong(m, state_.lastPosition, here);
        }
        EmitBursts(before, std::min(after, main.duration));
      }
      if (after >= main.duration) {
        if (main.loop && main.duration > 0) {
          // Time past the end is kept, so loops do not drift. Duration 1, before 0.95 and dt 0.1
          // give 1.05: bursts up to 1 were handled above, those up to 0.05 of the new cycle here.
          after -= main.duration;
          if (emission.enabled) EmitBursts(0, after);
        } else {
          // A duration of 0 comes here even with loop set: it emits for one step, bursts at 0
          // included, and ends.
          after = main.duration;
          state_.emitting = false;
        }
      }
      state_.time = after;
    }
  }
  state_.lastPosition = here;
  state_.hasLastPosition = true;
  // A system that has ceased to emit counts as playing until its last particle is gone.
  if (state_.phase == Phase::Playing && !state_.emitting && ps.empty())
    state_.phase = Phase::Stopped;
}

}  // namespace engine
