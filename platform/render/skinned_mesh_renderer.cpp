/*
 * Deforms a bind-pose mesh on the CPU so that its vertices follow a set of bone transforms. Bind
 * records the bind pose and groups vertices into runs; Skin and BakeMesh both leave the
 * deformation to SkinInto, which writes to the caller's buffers and changes no member. Skin keeps
 * its result in out_ and recopies colours, UVs and triangles when the source version differs,
 * while BakeMesh fills a mesh the caller supplies. RenderMesh hands out what Skin last produced,
 * so Skin has to run after the bones move and before drawing.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"

namespace engine {
namespace {

// A vertex held this firmly by its first bone skips the blend.
constexpr float kRigidWeight = 0.999f;

// A matrix column as four floats the compiler keeps in one SIMD register.
typedef float Column4 __attribute__((vector_size(16)));

}  // namespace

// The mesh and the binding are shared with the source object, but out_ starts empty, so the copy
// builds its own skinned mesh on its first Skin.
SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& o)
    : Renderer(o), sharedMesh(o.sharedMesh), skin(o.skin), bones(o.bones), rootBone(o.rootBone) {}

void SkinnedMeshRenderer::Fields(FieldVisitor& v) {
  v("bones", bones);
  v("rootBone", rootBone);
}

void SkinnedMeshRenderer::Bind(MeshPtr mesh, std::vector<Ref<Transform>> boneList,
                               std::vector<BoneWeight> weights) {
  auto binding = std::make_shared<SkinBinding>();
  binding->boneWeights = std::move(weights);
  const int boneCount = static_cast<int>(boneList.size());
  // Neighbouring vertices with the same holder merge into one run. With three bones, vertices held
  // fully by bones 0, 0 and 2 and then one split 0.5/0.5 give the runs (start 0, count 2, bone 0),
  // (2, 1, 2) and (3, 1, -1).
  for (size_t v = 0; v < binding->boneWeights.size(); ++v) {
    const BoneWeight& w = binding->boneWeights[v];
    const int bone = w.weight[0] >= kRigidWeight
                         ? std::clamp(w.boneIndex[0], 0, std::max(boneCount - 1, 0))
                         : -1;
    if (binding->runs.empty() || binding->runs.back().bone != bone)
      binding->runs.push_back({static_cast<uint32_t>(v), 0, bone});
    ++binding->runs.back().count;
  }
  const Matrix4x4 meshToWorld = transform()->localToWorldMatrix();
  // Takes a vertex from mesh space into the bone's own space as it is now. SkinInto multiplies by
  // the bone's later matrix, so while nothing has moved the product is the identity and the
  // vertices stay put.
  for (const Ref<Transform>& b : boneList)
    binding->bindposes.push_back(b ? glm::inverse(b->localToWorldMatrix()) * meshToWorld
                                   : Matrix4x4(1.0f));
  sharedMesh = std::move(mesh);
  skin = std::move(binding);
  bones = std::move(boneList);
  // Back to the value of a fresh Output, so the version of the previously bound mesh cannot be
  // mistaken for that of the new one.
  out_.sourceVersion = 0;
}

void SkinnedMeshRenderer::SkinInto(std::vector<Vector3>& vertices, std::vector<Vector3>& normals,
                                   Bounds& bounds, std::vector<Matrix4x4>& m) const {
  const Mesh& src = *sharedMesh;
  const auto& inV = src.vertices();
  const auto& inN = src.normals();
  const size_t n = inV.size();
  const bool hasNormals = inN.size() == n;
  vertices.resize(n);
  normals.resize(hasNormals ? n : 0);

  // Each bone's matrix from the bind pose to where it stands now, in this renderer's space.
  const Matrix4x4 worldToMesh = glm::inverse(transform()->localToWorldMatrix());
  const size_t boneCount = skin ? skin->bindposes.size() : 0;
  m.resize(boneCount);
  for (size_t i = 0; i < boneCount; ++i) {
    // bones is public and can end up shorter than the bind poses or hold empty references; either
    // case gives an identity matrix.
    const Transform* b = i < bones.size() ? bones[i].get() : nullptr;
    m[i] = b ? worldToMesh * b->localToWorldMatrix() * skin->bindposes[i] : Matrix4x4(1.0f);
  }
  const bool weighted = skin && skin->boneWeights.size() == n && boneCount > 0;
  // Without usable weights one identity matrix takes the place of the bones, and every vertex uses
  // index 0, so the source shape passes through undeformed.
  if (!weighted) m.assign(1, Matrix4x4(1.0f));
  const int lastBone = static_cast<int>(m.size()) - 1;

  // Four-wide columns: a vertex is three multiply-adds of columns, the same on any SIMD unit.
  std::vector<Column4> cols(m.size() * 4);
  for (size_t i = 0; i < m.size(); ++i)
    for (int c = 0; c < 4; ++c) cols[i * 4 + c] = Column4{m[i][c].x, m[i][c].y, m[i][c].z, 0};

  Column4 lo = {1e30f, 1e30f, 1e30f, 0}, hi = {-1e30f, -1e30f, -1e30f, 0};
  const Vector3* pin = inV.data();
  const Vector3* nin = hasNormals ? inN.data() : nullptr;
  Vector3* pout = vertices.data();
  Vector3* nout = hasNormals ? normals.data() : nullptr;
  const BoneWeight* wts = weighted ? skin->boneWeights.data() : nullptr;
  auto put = [&](size_t v, const Column4* c, bool blended) {
    const Vector3 p = pin[v];
    // The fourth column is the translation. Positions add it with factor 1; the normals below
    // leave it out, since a direction does not shift.
    const Column4 sp = c[0] * p.x + c[1] * p.y + c[2] * p.z + c[3];
    pout[v] = Vector3(sp[0], sp[1], sp[2]);
    // The comparison and the choice work lane by lane, so each axis of the bounds grows on its own
    // without a branch.
    lo = sp < lo ? sp : lo;
    hi = sp > hi ? sp : hi;
    if (nout) {
      const Vector3 q = nin[v];
      Column4 sq = c[0] * q.x + c[1] * q.y + c[2] * q.z;
      if (blended) {
        // Averaging rotated matrices shortens a normal: two unit results at right angles, weighted
        // 0.5 each, sum to a squared length of 0.5. It is scaled back to 1, or replaced by the
        // source normal when the sum nearly cancels out.
        const float len2 = sq[0] * sq[0] + sq[1] * sq[1] + sq[2] * sq[2];
        sq = len2 > 1e-16f ? sq * (1.0f / std::sqrt(len2)) : Column4{q.x, q.y, q.z, 0};
      }
      nout[v] = Vector3(sq[0], sq[1], sq[2]);
    }
  };
  auto one = [&](size_t v) {
    if (!wts || wts[v].weight[0] >= kRigidWeight) {
      // The index is clamped to the matrices at hand, so an out-of-range bone number reads the
      // first or last bone instead of memory outside cols.
      put(v, &cols[std::min(std::max(wts ? wts[v].boneIndex[0] : 0, 0), lastBone) * 4], false);
      return;
    }
    // One blended matrix, then one transform: cheaper than blending the results.
    const BoneWeight& w = wts[v];
    Column4 blend[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int k = 0; k < 4; ++k) {
      if (w.weight[k] <= 0) continue;
      const Column4* ck = &cols[std::min(std::max(w.boneIndex[k], 0), lastBone) * 4];
      // Weights are used as given, without normalising: a total of 0.5 under a single matrix would
      // put the vertex halfway to the renderer's origin.
      for (int j = 0; j < 4; ++j) blend[j] += ck[j] * w.weight[k];
    }
    put(v, blend, true);
  };
  size_t covered = 0;
  if (weighted)
    for (const SkinBinding::Run& run : skin->runs) {
      // A run that reaches past the vertices ends the fast path; covered then marks where the loop
      // after this one picks up.
      if (run.start + run.count > n) break;
      if (run.bone >= 0 && run.bone <= lastBone) {
        const Column4* c = &cols[run.bone * 4];
        for (size_t v = run.start; v < run.start + run.count; ++v) put(v, c, false);
      } else {
        for (size_t v = run.start; v < run.start + run.count; ++v) one(v);
      }
      covered = run.start + run.count;
    }
  for (size_t v = covered; v < n; ++v) one(v);
  const Vector3 mn(lo[0], lo[1], lo[2]), mx(hi[0], hi[1], hi[2]);
  // With no vertices lo and hi still hold their start values of 1e30 and -1e30, which would make
  // an inside-out box, hence the explicit zero bounds.
  bounds = n ? Bounds((mn + mx) * 0.5f, mx - mn) : Bounds(Vector3(0), Vector3(0));
}

void SkinnedMeshRenderer::Skin() {
  if (!sharedMesh) return;
  if (!out_.mesh) {
    out_.mesh = Mesh::New(sharedMesh->name + " (skinned)");
    out_.mesh->MarkDynamic();
  }
  Mesh& dst = *out_.mesh;
  // Everything but the pose is copied only when the source changes.
  if (out_.sourceVersion != sharedMesh->version()) {
    dst.Clear();
    dst.SetVertices(sharedMesh->vertices());
    dst.SetColors(sharedMesh->colors());
    for (int c = 0; c < Mesh::kUvChannels; ++c) dst.SetUVs(c, sharedMesh->uv(c));
    dst.SetSubMeshCount(sharedMesh->subMeshCount());
    for (int s = 0; s < sharedMesh->subMeshCount(); ++s)
      dst.SetTriangles(sharedMesh->GetTriangles(s), s, false);
    out_.sourceVersion = sharedMesh->version();
  }
  Bounds bounds;
  // The vectors live in out_ so that later frames reuse their capacity. For the same reason they
  // are passed on below without being moved from.
  SkinInto(out_.vertices, out_.normals, bounds, out_.matrices);
  dst.SetVertices(out_.vertices);
  if (!out_.normals.empty()) dst.SetNormals(out_.normals);
  dst.SetBounds(bounds);
}

const Mesh* SkinnedMeshRenderer::RenderMesh() const {
  return out_.mesh ? out_.mesh.get() : sharedMesh.get();
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
  if (!sharedMesh) return;
  std::vector<Vector3> vertices, normals;
  std::vector<Matrix4x4> matrices;
  Bounds bounds;
  SkinInto(vertices, normals, bounds, matrices);
  out.Clear();
  out.SetVertices(std::move(vertices));
  out.SetNormals(std::move(normals));
  out.SetColors(sharedMesh->colors());
  for (int c = 0; c < Mesh::kUvChannels; ++c) out.SetUVs(c, sharedMesh->uv(c));
  out.SetSubMeshCount(sharedMesh->subMeshCount());
  for (int s = 0; s < sharedMesh->subMeshCount(); ++s)
    out.SetTriangles(sharedMesh->GetTriangles(s), s, false);
  out.SetBounds(bounds);
}

}  // namespace engine
