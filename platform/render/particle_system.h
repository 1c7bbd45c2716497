#pragma once
// Particle systems: sparks, smoke, flames, wind streaks, confetti, the coins that fly to the
// currency panel. A system emits by rate over time, by rate over the distance it moves and in
// bursts, from a shape (cone, sphere, box, edge, mesh surface); each particle starts with a
// lifetime, speed, size, colour and rotation (constants or random between two), falls with the
// gravity modifier and changes colour, size and velocity over its lifetime. Particles live in the
// system's local space or in the world.
//
// Systems simulate once a frame with the scaled frame time (not the physics step), in the
// animators' phase, so what Update asked for is drawn this frame. Each system draws its own random
// numbers from a generator seeded by the run's seed and the order systems were made in, so runs
// under --seed repeat exactly. Drawing is the particle renderer's job (billboards or streaks).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/animation_curve.h"
#include "platform/math/gradient.h"
#include "platform/math/random.h"
#include "platform/math/types.h"
#include "platform/render/mesh.h"

namespace engine {

// A value that is a constant, random between two constants, or a curve over a particle's life.
struct MinMaxCurve {
  enum class Mode { Constant, TwoConstants, Curve };
  Mode mode = Mode::Constant;
  float constant = 0, constantMin = 0, constantMax = 0;
  AnimationCurve curve;
  float curveMultiplier = 1;

  MinMaxCurve() = default;
  MinMaxCurve(float value) : constant(value) {}
  MinMaxCurve(float min, float max)
      : mode(Mode::TwoConstants), constant(max), constantMin(min), constantMax(max) {}
  static MinMaxCurve FromCurve(AnimationCurve c, float multiplier = 1);

  // t: the particle's age over its lifetime (curves); random: its own 0..1 draw (two constants).
  float Evaluate(float t, float random) const;
};

struct MinMaxGradient {
  enum class Mode { Color, TwoColors, Gradient };
  Mode mode = Mode::Color;
  Color color{1, 1, 1, 1}, colorMin{1, 1, 1, 1}, colorMax{1, 1, 1, 1};
  engine::Gradient gradient;

  MinMaxGradient() = default;
  MinMaxGradient(const Color& c) : color(c) {}
  MinMaxGradient(const Color& a, const Color& b)
      : mode(Mode::TwoColors), colorMin(a), colorMax(b) {}
  MinMaxGradient(const engine::Gradient& g) : mode(Mode::Gradient), gradient(g) {}
  Color Evaluate(float t, float random) const;
};

struct ParticleBurst {
  float time = 0;  // seconds into the system's cycle
  int count = 1;
  int cycleCount = 1;
  float repeatInterval = 0.01f;
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Cone, Sphere, Box, Edge, Mesh };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
  Vector3 position{0, 0, 0};  // in the simulation space
  Vector3 velocity{0, 0, 0};
  Vector3 animatedVelocity{0, 0, 0};  // velocity over lifetime, this step
  float startLifetime = 1, remainingLifetime = 1;
  float startSize = 1, size = 1;
  float rotation = 0;  // degrees about the view axis
  Color startColor{1, 1, 1, 1}, color{1, 1, 1, 1};
  float random = 0;  // the particle's own draw, for two-constant and two-colour modules
  // Age over lifetime, 0 at birth, 1 at death.
  float age() const { return startLifetime > 0 ? 1 - remainingLifetime / startLifetime : 1; }
};

class ParticleSystem : public Component {
  ENGINE_COMPONENT(ParticleSystem)
 public:
  struct MainModule {
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    MinMaxCurve startDelay{0};
    MinMaxCurve startLifetime{5};
    MinMaxCurve startSpeed{5};
    MinMaxCurve startSize{1};
    MinMaxCurve startRotation{0};
    MinMaxGradient startColor;
    float gravityModifier = 0;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
    int maxParticles = 1000;
  };
  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10};
    MinMaxCurve rateOverDistance{0};  // per metre the system moves in the world
    std::vector<ParticleBurst> bursts;
  };
  struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25;  // cone: spread of the directions, degrees
    float radius = 1;  // cone base and sphere
    float length = 1;  // edge: along local +Z from the origin
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // Euler degrees
    Vector3 scale{1, 1, 1};     // box: its size
    // Mesh: points spread evenly over its surface, leaving along the face normals.
    std::shared_ptr<const Mesh> mesh;
  };
  struct ColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color;
  };
  struct SizeOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve size{1};
  };
  struct VelocityOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve x{0}, y{0}, z{0};
    ParticleSystemSimulationSpace space = ParticleSystemSimulationSpace::Local;
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;
  VelocityOverLifetimeModule velocityOverLifetime;
  bool useAutoRandomSeed = true;
  uint32_t randomSeed = 0;

  // Each acts on the systems of child objects too unless withChildren is false.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits at once, whatever the system's state; the particles then live out their lifetimes.
  void Emit(int count);

  // Playing from Play until Stop, or until a system that does not loop has emitted its cycle
  // and its last particle died.
  bool isPlaying() const { return state_.phase == Phase::Playing; }
  bool isPaused() const { return state_.phase == Phase::Paused; }
  bool isStopped() const { return state_.phase == Phase::Stopped; }
  bool isEmitting() const { return state_.emitting && state_.phase == Phase::Playing; }
  int particleCount() const { return static_cast<int>(state_.particles.size()); }
  // Seconds into the current cycle.
  float time() const { return state_.time; }
  const std::vector<Particle>& particles() const { return state_.particles; }
  // For modules outside the system (the attractor) that move or remove particles.
  std::vector<Particle>& mutableParticles() { return state_.particles; }

  // Particles are in world space with a World simulation, else in this transform's space.
  Matrix4x4 SimulationToWorld() const;

  // One simulation step of dt seconds (the particle simulation calls it each frame).
  void Simulate(float dt);

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class Phase { Stopped, Playing, Paused };
  // Runtime state is per object: a copy (Instantiate) starts afresh.
  struct State {
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }

    Phase phase = Phase::Stopped;
    Phase pausedFrom = Phase::Stopped;
    bool emitting = false;
    float time = 0, delay = 0;
    float rateCarry = 0, distanceCarry = 0;
    bool hasLastPosition = false;
    Vector3 lastPosition{0, 0, 0};
    std::vector<Particle> particles;
    Rng rng{1};
    bool seeded = false;
    // The mesh shape's running triangle areas, for the mesh and version they were made from.
    const Mesh* areaMesh = nullptr;
    uint64_t areaVersion = 0;
    std::vector<int> triangles;
    std::vector<float> areas;
  };

  std::vector<ParticleSystem*> Family(bool withChildren);
  void BeginEmitting(bool restart);
  void EmitBursts(float from, float to);
  // Emits n particles spread along the way from a to b (world positions of the system).
  void EmitAlong(int n, const Vector3& from, const Vector3& to);
  void EmitOne(const Matrix4x4& toWorld, const Quaternion& worldRotation);
  void ShapePoint(Vector3& position, Vector3& direction);
  void MeshPoint(Vector3& position, Vector3& direction);
  void Seed();

  State state_;
};

}  // namespace engine
