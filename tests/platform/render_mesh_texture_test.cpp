// Meshes, mesh builders, textures, render textures and immediate drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/platform/render_fixture.h"

using namespace engine;
using render_test::RenderFixture;

namespace {

// Every triangle's face normal points away from `inside` and agrees with its vertex normals.
void ExpectOutward(const Mesh& m, const std::function<Vector3(const Vector3&)>& inside,
                   const char* what) {
  // Both counters cover the whole mesh, so a broken builder gives one failure with a total instead
  // of one for each bad triangle.
  const auto& v = m.vertices();
  const auto& n = m.normals();
  int bad = 0, badNormals = 0;
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const auto& t = m.GetTriangles(s);
    for (size_t i = 0; i < t.size(); i += 3) {
      Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
      // The cross product is left unnormalised, so its length is twice the triangle's area. Near
      // zero its direction means nothing, and such triangles are skipped rather than counted as
      // wrong.
      Vector3 f = glm::cross(b - a, c - a);
      if (glm::length(f) < 1e-9f) continue;
      Vector3 centre = (a + b + c) / 3.0f;
      // `inside` is asked per triangle, so a long shape can answer with the nearest point of its
      // axis instead of one centre. A face edge-on to that point gives 0 and counts as bad too.
      if (glm::dot(f, centre - inside(centre)) <= 0) ++bad;
      if (glm::dot(f, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++badNormals;
    }
  }
  EXPECT_EQ(bad, 0) << what << ": inward faces";
  EXPECT_EQ(badNormals, 0) << what << ": normals against the winding";
}

TEST(MeshBuilders, MakeValidOutwardMeshesOfTheRightSize) {
  auto origin = [](const Vector3&) { return Vector3(0); };
  struct Case {
    const char* name;
    MeshPtr mesh;
    Vector3 size;
    std::function<Vector3(const Vector3&)> inside;
  };
  // The capsule is 3 tall with radius 0.5, so its straight part runs from y = -1 to 1 and the
  // clamp lands on that segment. The cylinder ends at y = 1 but is clamped to 0.5, because judged
  // from the cap's own plane the dot product would be 0. The plane has no interior, so a point one
  // unit under each triangle is used and the check becomes: faces up.
  const Case cases[] = {
      {"box", MeshBuilder::Box({2, 1, 4}), {2, 1, 4}, origin},
      {"sphere", MeshBuilder::Sphere(0.5f, 12, 8), {1, 1, 1}, origin},
      {"capsule",
       MeshBuilder::Capsule(0.5f, 3, 12, 4),
       {1, 3, 1},
       [](const Vector3& p) { return Vector3(0, std::clamp(p.y, -1.0f, 1.0f), 0); }},
      {"cylinder",
       MeshBuilder::Cylinder(0.5f, 2, 12),
       {1, 2, 1},
       [](const Vector3& p) { return Vector3(0, std::clamp(p.y, -0.5f, 0.5f), 0); }},
      {"plane",
       MeshBuilder::Plane({10, 4}, 3, 2),
       {10, 0, 4},
       [](const Vector3& p) { return p - Vector3(0, 1, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.mesh->Validate(), "");
    EXPECT_EQ(c.mesh->tangents().size(), c.mesh->vertices().size());
    EXPECT_EQ(c.mesh->uv(0).size(), c.mesh->vertices().size());
    Vector3 size = c.mesh->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-3f);
    EXPECT_NEAR(size.y, c.size.y, 1e-3f);
    EXPECT_NEAR(size.z, c.size.z, 1e-3f);
    ExpectOutward(*c.mesh, c.inside, c.name);
  }
}

TEST(MeshBuilders, ExtrudesARoadAlongACurve) {
  // A 6 m road profile from its left edge to its right edge, along a quarter circle.
  std::vector<Vector2> road = {{-3, 0}, {3, 0}};
  std::vector<Vector3> path;
  for (int i = 0; i <= 8; ++i) {
    float a = 3.14159265f * 0.5f * i / 8;
    path.push_back({20 * std::cos(a), 0, 20 * std::sin(a)});
  }
  MeshBuilder::ExtrudeOptions o;
  o.vPerMetre = 0.5f;
  MeshPtr m = MeshBuilder::Extrude(road, path, o);
  EXPECT_EQ(m->Validate(), "");
  // The profile has one edge, and each of the 8 segments gets its own 4 vertices. Rings shared
  // between neighbours would give 9 * 2 = 18.
  EXPECT_EQ(m->vertexCount(), 8 * 4);
  for (const Vector3& n : m->normals()) EXPECT_NEAR(n.y, 1, 1e-5f) << "a flat road faces up";
  ExpectOutward(
      *m, [](const Vector3& p) { return p - Vector3(0, 1, 0); }, "road");
  // V runs with distance: the arc is about 31.4 m long.
  float maxV = 0;
  for (const Vector2& uv : m->uv(0)) maxV = std::max(maxV, uv.y);
  // The path is made of chords, each 2 * 20 * sin(pi / 32) = 3.92 m, about 31.37 m together. At
  // 0.5 V per metre the end is near 15.7, and the tolerance covers the small loss against the true
  // arc.
  EXPECT_NEAR(maxV, 0.5f * 31.4f, 0.3f);

  // A closed square tube listed clockwise, capped, faces outward.
  std::vector<Vector2> square = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  MeshBuilder::ExtrudeOptions tube;
  tube.closedProfile = true;
  tube.caps = true;
  MeshPtr t = MeshBuilder::Extrude(square, {{0, 0, 0}, {0, 0, 5}}, tube);
  EXPECT_EQ(t->Validate(), "");
  // The caps lie at z = 0 and z = 5. Clamping to 0.5..4.5 keeps the reference point half a unit
  // behind them; at the cap's own z the dot product would be 0 and count as inward.
  ExpectOutward(
      *t, [](const Vector3& p) { return Vector3(0, 0, std::clamp(p.z, 0.5f, 4.5f)); }, "tube");

  Log::StartCapture();
  Log::SetEcho(false);
  // One point makes no segment. The result is still a mesh object, only empty, so it can be
  // dereferenced, and the reason goes to the log.
  EXPECT_EQ(MeshBuilder::Extrude(road, {{0, 0, 0}})->vertexCount(), 0);
  EXPECT_TRUE(Log::Contains("needs at least two"));
}

TEST(MeshTest, RecalculatesCombinesAndClears) {
  auto quad = Mesh::New("quad");
  quad->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  quad->SetTriangles({0, 1, 2, 0, 2, 3});
  // For the first triangle the edges are (0, 1, 0) and (1, 1, 0), whose cross product is (0, 0,
  // -1). The winding sets the direction, so reversing the indices would flip the normals.
  quad->RecalculateNormals();
  for (const Vector3& n : quad->normals())
    EXPECT_EQ(n, Vector3(0, 0, -1)) << "clockwise seen from -Z";
  EXPECT_EQ(quad->bounds().center, Vector3(0.5f, 0.5f, 0));

  Matrix4x4 moved = glm::translate(Matrix4x4(1.0f), Vector3(10, 0, 0));
  auto merged = Mesh::New("merged");
  merged->CombineMeshes({{quad, 0, Matrix4x4(1.0f)}, {quad, 0, moved}}, true);
  EXPECT_EQ(merged->vertexCount(), 8);
  EXPECT_EQ(merged->subMeshCount(), 1);
  // A quad has six indices, so [6] is the first of the second copy: its own 0 plus the 4 vertices
  // before it.
  EXPECT_EQ(merged->GetTriangles(0)[6], 4) << "second mesh's indices are offset";
  EXPECT_EQ(merged->vertices()[4], Vector3(10, 0, 0));
  EXPECT_EQ(merged->normals().size(), 8u);

  auto split = Mesh::New("split");
  // The first flag keeps one sub-mesh per input, the second leaves the matrices out.
  split->CombineMeshes({{quad, 0, Matrix4x4(1.0f)}, {quad, 0, moved}}, false, false);
  EXPECT_EQ(split->subMeshCount(), 2);
  EXPECT_EQ(split->vertices()[4], Vector3(0, 0, 0)) << "matrices ignored";
  EXPECT_EQ(split->triangles().size(), 12u);

  // Taken before Clear: emptying a mesh has to count as a change, so whoever compares versions
  // sees it.
  const uint64_t v = split->version();
  split->Clear();
  EXPECT_EQ(split->vertexCount(), 0);
  EXPECT_EQ(split->subMeshCount(), 0);
  EXPECT_GT(split->version(), v);
}

TEST(MeshTest, RejectsBadIndicesAndStreams) {
  Log::StartCapture();
  Log::ClearCaptured();
  Log::SetEcho(false);
  auto m = Mesh::New("bad");
  m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m->SetTriangles({0, 1, 2, 0});
  EXPECT_EQ(m->GetTriangles(0).size(), 3u) << "cut to whole triangles";
  EXPECT_TRUE(Log::Contains("not whole triangles"));
  EXPECT_TRUE(m->CheckDrawable());
  // One colour for three vertices. Setting an empty list removes the stream again, so that the
  // index is the one thing left for CheckDrawable to refuse below.
  m->SetColors({Color::white()});
  EXPECT_EQ(m->Validate(), "colours do not match the vertex count");
  m->SetColors({});
  // SetTriangles takes the negative index in; CheckDrawable is where it is refused. Asking twice
  // must log once, or a broken mesh would repeat its message with each draw.
  m->SetTriangles({0, 1, -1});
  EXPECT_FALSE(m->CheckDrawable());
  EXPECT_FALSE(m->CheckDrawable());
  EXPECT_EQ(Log::Count("is not drawn"), 1);
}

TEST_F(RenderFixture, MeshFilterOwnCopyLeavesTheSharedMesh) {
  MeshRenderer* r = Box("a", {0, 0, 5});
  MeshFilter* f = r->GetComponent<MeshFilter>();
  MeshPtr shared = f->sharedMesh();
  // The first mesh() call makes the private copy and later calls return that same one. Emptying it
  // shows that the vertex data is not shared either.
  MeshPtr own = f->mesh();
  EXPECT_NE(own, shared);
  EXPECT_EQ(f->mesh(), own);
  own->SetVertices({});
  EXPECT_GT(shared->vertexCount(), 0);
}

TEST(TextureTest, PngRoundTripAndBadFiles) {
  Log::ClearCaptured();
  auto t = Texture2D::Create(3, 2);
  t->SetPixel(0, 0, Color(1, 0, 0, 1));
  // The two marks sit in opposite corners with different colours, so a flip of rows or columns
  // would change the comparison, and the half alpha shows that transparency survives.
  t->SetPixel(2, 1, Color(0, 0, 1, 0.5f));
  std::vector<uint8_t> png = t->EncodeToPNG();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  auto back = Texture2D::Create(1, 1);
  ASSERT_TRUE(back->LoadImage(png));
  EXPECT_EQ(back->width(), 3);
  EXPECT_EQ(back->height(), 2);
  EXPECT_EQ(back->GetPixels32(), t->GetPixels32()) << "rows keep their order";

  Log::StartCapture();
  Log::SetEcho(false);
  auto broken = Texture2D::Create(8, 8);
  // Bytes that do not decode still leave a usable texture: the 8 x 8 image is replaced by a
  // placeholder 4 wide with magenta in it, and false reports the failure.
  EXPECT_FALSE(broken->LoadImage({1, 2, 3, 4}));
  EXPECT_EQ(broken->width(), 4);
  EXPECT_EQ(broken->GetPixel32(1, 1), (Color32{255, 0, 255, 255}));
  EXPECT_EQ(Log::Count("does not decode"), 1);
  EXPECT_FALSE(Texture2D::LoadFromFile("/nonexistent/file.png")->GetPixels32().empty());

  auto zero = Texture2D::Create(0, -3);
  EXPECT_EQ(zero->width(), 1);
  EXPECT_EQ(zero->height(), 1);
  EXPECT_FALSE(t->SetPixels32(std::vector<Color32>(5)));
}

TEST_F(RenderFixture, RenderTexturesClampPoolAndReadBack) {
  auto rt = RenderTexture::New(0, 16, 24);
  EXPECT_EQ(rt->width(), 1);
  EXPECT_TRUE(Log::Contains("clamped"));
  rt->SetSize(8, 4);
  EXPECT_EQ(rt->width(), 8);
  EXPECT_TRUE(rt->Create());
  rt->Release();
  EXPECT_FALSE(rt->IsCreated());

  RenderTexture* a = RenderTexture::GetTemporary(64, 32, 0);
  // Handing it back before the next request is what makes the reuse possible.
  RenderTexture::ReleaseTemporary(a);
  RenderTexture* b = RenderTexture::GetTemporary(64, 32, 0);
  EXPECT_EQ(a, b) << "a released temporary of the same description is reused";
  RenderTexture* c = RenderTexture::GetTemporary(64, 32, 24);
  EXPECT_NE(c, b);
  RenderTexture::ReleaseTemporary(b);
  RenderTexture::ReleaseTemporary(c);
  Engine::RunFrames(8);
  EXPECT_EQ(RenderTexture::temporaryCount(), 0) << "idle temporaries are freed";

  // Headless pixels: the last clear colour of the active target.
  RenderTexture::SetActive(rt.get());
  GL::Clear(true, true, Color(1, 0, 0, 1));
  auto read = Texture2D::Create(8, 4);
  read->ReadPixels({0, 0, 8, 4}, 0, 0);
  EXPECT_EQ(read->GetPixel32(3, 3), (Color32{255, 0, 0, 255}));
  read->ReadPixels({4, 0, 8, 4}, 0, 0);
  EXPECT_TRUE(Log::Contains("outside the 8 x 4 target"));
  // The active target is global state, and rt goes away with this test, so it is unset first.
  RenderTexture::SetActive(nullptr);
}

TEST_F(RenderFixture, ImmediateDrawsUseTheLoadedProjection) {
  auto depth = RenderTexture::New(32, 32, 24, RenderTextureFormat::Depth);
  auto mat = Material::New("Tervane/DepthOnly");
  EXPECT_FALSE(mat->SetPass(3));
  RenderTexture::SetActive(depth.get());
  GL::PushMatrix();
  Matrix4x4 proj = camera->projectionMatrix();
  GL::LoadProjectionMatrix(proj);
  // DrawMeshNow takes no material, so it draws with the pass set here.
  ASSERT_TRUE(mat->SetPass(0));
  Matrix4x4 where = glm::translate(Matrix4x4(1.0f), Vector3(0, 0, 5));
  // The box is a temporary that nothing here keeps, so the checks below read the recorded target
  // and matrix, not its mesh pointer.
  Graphics::DrawMeshNow(*MeshBuilder::Box(), where);
  GL::PopMatrix();
  RenderTexture::SetActive(nullptr);
  const auto& cmds = headless().current();
  ASSERT_FALSE(cmds.empty());
  // The draw must be the last record, so PopMatrix and unsetting the target may not add commands
  // after it.
  const RecordedCommand& d = cmds.back();
  EXPECT_EQ(d.kind, RecordedCommand::Kind::Draw);
  EXPECT_EQ(d.target, depth.get());
  EXPECT_EQ(d.draw.model, where);
  bool sawProjection = false;
  for (const auto& c : cmds)
    if (c.kind == RecordedCommand::Kind::SetViewProjection && c.projection == proj)
      sawProjection = true;
  EXPECT_TRUE(sawProjection);
  EXPECT_EQ(GL::projection(), Matrix4x4(1.0f)) << "popped back";
}

}  // namespace

namespace {

TEST_F(RenderFixture, SpritesAndLinesBuildTheirOwnQuads) {
  auto tex = Texture2D::Create(64, 32);
  GameObject* go = GameObject::Create("Flag");
  go->transform()->SetPosition({0, 0, 5});
  auto* sr = go->AddComponent<SpriteRenderer>();
  auto flag = Sprite::Create("flag", tex, Rect(0, 0, 32, 32), {0, 0, 0, 0}, 32);
  // The renderer gets a raw pointer, so flag has to stay in scope for the frames that follow.
  sr->sprite = flag.get();
  sr->pivot = {0.5f, 0};
  sr->color = Color::yellow();
  Engine::Frame();
  auto draws = headless().Draws(camera);
  ASSERT_EQ(draws.size(), 1u);
  const Mesh* quad = draws[0].draw.mesh;
  EXPECT_EQ(quad->bounds().size(), Vector3(1, 1, 0))
      << "32 px at 32 px per unit, pivot at the bottom";
  EXPECT_EQ(quad->bounds().min().y, 0);
  // Vertex 2 is the top right corner: 32 of 64 px gives U = 0.5, 32 of 32 px gives V = 1. With
  // flipX the same vertex reads U = 0, so the mirroring is done in the texture coordinates.
  EXPECT_EQ(quad->uv(0)[2], Vector2(0.5f, 1)) << "the rect's half of the texture";
  EXPECT_EQ(quad->colors()[0], Color::yellow());
  EXPECT_EQ(draws[0].draw.block->GetTexture(ShaderProperty::ToID("_MainTex")).get(), tex.get());
  EXPECT_EQ(draws[0].shaderName, "Tervane/Sprite");
  sr->flipX = true;
  Engine::Frame();
  EXPECT_EQ(headless().Draws(camera)[0].draw.mesh->uv(0)[2], Vector2(0, 1));

  GameObject* lineGo = GameObject::Create("Line");
  auto* line = lineGo->AddComponent<LineRenderer>();
  line->SetPositions({{-1, 0, 6}, {0, 0, 6}, {1, 0, 6}});
  line->startWidth = 0.2f;
  line->endWidth = 0.6f;
  sr->SetEnabled(false);
  Engine::Frame();
  draws = headless().Draws(camera);
  ASSERT_EQ(draws.size(), 1u);
  const Mesh* strip = draws[0].draw.mesh;
  // Three points with two vertices each make 6, and two segments of two triangles make 12 indices.
  EXPECT_EQ(strip->vertexCount(), 6);
  EXPECT_EQ(strip->GetTriangles(0).size(), 12u);
  // Facing the camera on the -Z side: the strip's width is along Y, widening to the end.
  EXPECT_NEAR(std::abs(strip->vertices()[0].y - strip->vertices()[1].y), 0.2f, 1e-4f);
  EXPECT_NEAR(std::abs(strip->vertices()[4].y - strip->vertices()[5].y), 0.6f, 1e-4f);
}

}  // namespace
