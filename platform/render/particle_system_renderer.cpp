/*
 * Turns the particles of the system on the same object into one dynamic mesh of quads, four
 * vertices and two triangles per particle. PrepareForRender does the work: it reads the particles,
 * moves them from simulation space to world space, and writes corners, colours, UVs and triangles
 * over last time's mesh. Because the corners are already in the world, the render matrix is the
 * identity and the bounds are computed here as well.
 */
#include "platform/render/particle_system_renderer.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"

namespace engine {
namespace {

constexpr float kDegToRad = 0.017453292f;

}  // namespace

ParticleSystemRenderer::ParticleSystemRenderer() { shadowCastingMode = ShadowCastingMode::Off; }

// The mesh is left out on purpose: a copy starts without one and builds its own, so two renderers
// do not write into the same vertices.
ParticleSystemRenderer::ParticleSystemRenderer(const ParticleSystemRenderer& o)
    : Renderer(o),
      renderMode(o.renderMode),
      lengthScale(o.lengthScale),
      velocityScale(o.velocityScale) {}

MaterialPtr ParticleSystemRenderer::NewMaterial(bool additive, const Color& tint) {
  MaterialPtr m = Material::New(additive ? kAdditiveShader : kAlphaShader);
  m->SetColor("_TintColor", tint);
  return m;
}

void ParticleSystemRenderer::PrepareForRender() {
  const ParticleSystem* ps = GetComponent<ParticleSystem>();
  if (!mesh_.mesh) {
    mesh_.mesh = Mesh::New(GetName() + " particles");
    mesh_.mesh->MarkDynamic();
  }
  // With no material the mesh would have nothing to draw it, so the alpha one is set here.
  if (sharedMaterials().empty()) SetSharedMaterial(NewMaterial(false));
  Mesh& mesh = *mesh_.mesh;
  const int count = ps ? ps->particleCount() : 0;
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  std::vector<int> triangles;
  vertices.reserve(count * 4);
  colors.reserve(count * 4);
  uvs.reserve(count * 4);
  triangles.reserve(count * 6);

  // The camera's axes: quads lie in its view plane.
  Vector3 right(1, 0, 0), up(0, 1, 0), eye(0, 0, -10);
  if (const Camera* cam = Camera::main()) {
    right = cam->transform()->right();
    up = cam->transform()->up();
    eye = cam->transform()->position();
  }
  const Matrix4x4 toWorld = ps ? ps->SimulationToWorld() : Matrix4x4(1.0f);
  Vector3 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < count; ++i) {
    const Particle& p = ps->particles()[i];
    const Vector3 c = Vector3(toWorld * Vector4(p.position, 1));
    const float half = p.size * 0.5f;
    Vector3 a, b;  // half extents along the quad's two sides
    if (renderMode == ParticleSystemRenderMode::Stretch) {
      // The w of 0 keeps the system's translation out of the velocity; only its rotation and scale
      // apply.
      const Vector3 v = Vector3(toWorld * Vector4(p.velocity + p.animatedVelocity, 0));
      const float speed = glm::length(v);
      const Vector3 along = speed > 1e-5f ? v / speed : up;
      Vector3 side = glm::cross(along, c - eye);
      const float sl = glm::length(side);
      // Seen end on, the streak and the view line are parallel and their cross product vanishes,
      // so the camera's right axis stands in for a division by nearly zero.
      side = sl > 1e-6f ? side / sl : right;
      // Half the streak's length. With size 0.2, lengthScale 2, speed 5 and velocityScale 0.1 the
      // half is 0.45, for a streak 0.9 long.
      a = along * (0.5f * (p.size * lengthScale + speed * velocityScale));
      b = side * half;
    } else {
      const float s = std::sin(p.rotation * kDegToRad), co = std::cos(p.rotation * kDegToRad);
      a = (right * co + up * s) * half;
      b = (up * co - right * s) * half;
    }
    const int base = static_cast<int>(vertices.size());
    for (const Vector3& corner : {c - a - b, c + a - b, c + a + b, c - a + b}) {
      vertices.push_back(corner);
      lo = glm::min(lo, corner);
      hi = glm::max(hi, corner);
    }
    for (int k = 0; k < 4; ++k) colors.push_back(p.color);
    uvs.insert(uvs.end(), {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)});
    triangles.insert(triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  mesh.Clear();
  mesh.SetVertices(std::move(vertices));
  mesh.SetColors(std::move(colors));
  mesh.SetUVs(0, std::move(uvs));
  mesh.SetTriangles(std::move(triangles), 0, false);
  // With no particles lo and hi still hold their huge starting values, so an empty box at the
  // object's position is used instead.
  mesh.SetBounds(count ? Bounds((lo + hi) * 0.5f, hi - lo)
                       : Bounds(transform()->position(), Vector3(0)));
}

}  // namespace engine
