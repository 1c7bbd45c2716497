/*
 * Builds small UI trees under the fixture's root, runs frames, and checks what comes out at three
 * levels: a graphic's own mesh, the record FindDrawn returns for it, and the canvas draw list with
 * its batches. Component settings are written first and their geometry is read after a Frame(), so
 * the order of write, frame, check matters in each test. Mesh positions are in the rectangle's
 * local space, while draw-list positions are in screen pixels, with the screen's centre at x =
 * 640. The last tests add a custom mesh modifier and tweens, which change the same components over
 * time.
 */
#include <algorithm>

#include "platform/render/material.h"
#include "platform/tween/tweens.h"
#include "platform/ui/mask.h"
#include "platform/ui/mesh_effects.h"
#include "platform/ui/ui_tweens.h"
#include "tests/platform/ui_fixture.h"

using namespace engine;
using ui_test::UITest;

namespace {

// Starts from an inverted box so that the first vertex sets all four sides. A mesh without
// vertices returns that inverted box, so empty meshes are tested by their vertex count instead.
// Vertices are measured whether or not a triangle uses them.
Rect MeshBounds(const VertexHelper& vh) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const UIVertex& v : vh.vertices()) {
    x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
    x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

// One image is reused for all cases, so each case sets method, origin and amount together. For the
// 200 wide image, a horizontal amount of 0.25 is 50 units: -100..-50 from origin 0, 50..100 from
// origin 1. The Radial90 case sweeps 45 real degrees, not up to the rectangle's diagonal: from the
// corner (-100, -50) the ray climbs 100 units and so meets the top edge 100 units to the right, at
// x = 0.
TEST_F(UITest, FilledImagesCoverTheFilledPart) {
  Image* img = ui::CreateImage(root(), "Fill", Color::white(), {200, 100});
  img->type = Image::Type::Filled;
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
    Rect bounds;  // in the rectangle's local space (-100..100, -50..50)
  } cases[] = {
      {Image::FillMethod::Horizontal, 0, 0.25f, Rect::MinMax(-100, -50, -50, 50)},
      {Image::FillMethod::Horizontal, 1, 0.25f, Rect::MinMax(50, -50, 100, 50)},
      {Image::FillMethod::Vertical, 1, 0.5f, Rect::MinMax(-100, 0, 100, 50)},
      // From the top, clockwise, a quarter turn covers the upper-right quarter.
      {Image::FillMethod::Radial360, 2, 0.25f, Rect::MinMax(0, 0, 100, 50)},
      {Image::FillMethod::Radial360, 0, 1.0f, Rect::MinMax(-100, -50, 100, 50)},
      // Around the bottom-left corner, clockwise: starts at the left edge.
      {Image::FillMethod::Radial90, 0, 0.5f, Rect::MinMax(-100, -50, 0, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " " << c.origin);
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->SetFillAmount(c.amount);
    Frame();
    Rect b = MeshBounds(img->mesh());
    EXPECT_NEAR(b.xMin(), c.bounds.xMin(), 0.01f);
    EXPECT_NEAR(b.xMax(), c.bounds.xMax(), 0.01f);
    EXPECT_NEAR(b.yMin(), c.bounds.yMin(), 0.01f);
    EXPECT_NEAR(b.yMax(), c.bounds.yMax(), 0.01f);
  }
  // An amount of zero yields no vertices at all, not quads of zero size.
  img->SetFillAmount(0);
  Frame();
  EXPECT_EQ(img->mesh().currentVertCount(), 0);
  // Out-of-range amounts read back corrected without a frame in between: NaN as 0, 7 as 1.
  img->SetFillAmount(NAN);
  EXPECT_EQ(img->fillAmount(), 0);
  img->SetFillAmount(7);
  EXPECT_EQ(img->fillAmount(), 1);
}

// Slicing makes a 3 x 3 grid of separate quads with no shared vertices, hence 36 vertices. Vertex
// 2 is the first quad's corner opposite the rectangle's lower-left one: x = -150 + 16 = -134, u =
// 16 / 64 = 0.25.
TEST_F(UITest, SlicedSpritesKeepTheirCornersAndMissingSpritesDrawWhite) {
  auto sprite = Sprite::Create("panel", nullptr, Rect(0, 0, 64, 64), {16, 16, 16, 16});
  Image* img = ui::CreateImage(root(), "Panel", Color::white(), {300, 100});
  img->sprite = sprite.get();
  img->type = Image::Type::Sliced;
  Frame();
  EXPECT_EQ(img->mesh().currentVertCount(), 9 * 4);
  // The lower-left corner piece stays 16 units and samples the sprite's corner only.
  const UIVertex& v = img->mesh().vertices()[2];
  EXPECT_NEAR(v.position.x, -150 + 16, 1e-3f);
  EXPECT_NEAR(v.uv0.x, 16 / 64.0f, 1e-5f);
  // Only the middle quad goes away; the eight border pieces stay.
  img->fillCenter = false;
  Frame();
  EXPECT_EQ(img->mesh().currentVertCount(), 8 * 4);

  // Capture has to start before the lookups below, or their message would not be counted.
  Log::StartCapture();
  SpriteAtlas atlas;
  atlas.name = "Icons";
  atlas.Add(Sprite::Create("coin", nullptr, Rect(0, 0, 32, 32)));
  EXPECT_NE(atlas.GetSprite("coin"), nullptr);
  // This lookup and the next one both miss, yet the log count is 1: the message is written once
  // per missing name, not once per call. The image then has a null sprite and is still drawn, in
  // white with the default texture.
  img->sprite = atlas.GetSprite("gem");
  EXPECT_EQ(atlas.GetSprite("gem"), nullptr);
  EXPECT_EQ(Log::Count("has no sprite gem"), 1);
  Frame();
  const DrawnGraphic* drawn = UISystem::Get().FindDrawn(img);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->color, Color::white());
  EXPECT_EQ(img->mainTexture(), GraphicTexture{});
}

// Only neighbours in draw order can share a batch. A and B merge into two quads, 2 x 6 = 12
// indices. D has the same material and texture as they do, but the text and C are drawn in
// between, so it gets a batch of its own with 6 indices.
TEST_F(UITest, BatchesRunPerMaterialAndTextureInDrawOrder) {
  ui::CreateImage(root(), "A", Color::red());
  ui::CreateImage(root(), "B", Color::green());
  ui::CreateText(root(), "T", "Score +1000");
  Image* grey = ui::CreateImage(root(), "C", Color::blue());
  Image* d = ui::CreateImage(root(), "D", Color::blue());
  auto greyscale = Material::New("Tervane/UI/Greyscale");
  Material* material = greyscale.get();
  grey->material = material;
  Frame();
  const auto& lists = UISystem::Get().drawLists();
  ASSERT_EQ(lists.size(), 1u);
  const CanvasDrawList& list = *lists[0];
  // A+B share the white texture, the text uses the glyph atlas, the swap batches apart.
  ASSERT_EQ(list.batches.size(), 4u);
  EXPECT_EQ(list.batches[0].indexCount, 12u);
  EXPECT_NE(list.batches[1].texture.atlas, nullptr);
  EXPECT_EQ(list.batches[2].material, material);
  EXPECT_EQ(list.batches[3].indexCount, 6u);
  EXPECT_GT(UISystem::Get().FindDrawn(d)->depth, UISystem::Get().FindDrawn(grey)->depth);
  // Vertices are in screen pixels: the centred 100 x 100 image spans 590..690.
  float minX = 1e9f;
  // The first six indices are A's quad, as A is drawn first. Its left edge is 640 - 100 / 2 = 590.
  for (uint32_t i = 0; i < 6; ++i) minX = std::min(minX, list.vertices[list.indices[i]].position.x);
  EXPECT_NEAR(minX, 590, 1e-3f);
}

// Group alpha multiplies into the graphic's own: 0.5 x 0.8 = 0.4. The nested group ignores its
// parent, so Lone keeps 0.9 instead of 0.45, and it survives when the parent's alpha drops to 0. A
// graphic faded to 0 has no drawn record at all, rather than a transparent one.
TEST_F(UITest, CanvasGroupsFadeAndMasksCullWhatIsDrawn) {
  GameObject* panel = ui::CreateUIObject("Panel", root(), {400, 400});
  auto* group = panel->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  Image* inner = ui::CreateImage(panel->transform(), "Inner", Color(1, 1, 1, 0.8f));
  GameObject* nested = ui::CreateUIObject("Nested", panel->transform());
  auto* own = nested->AddComponent<CanvasGroup>();
  own->alpha = 0.9f;
  own->ignoreParentGroups = true;
  Image* lone = ui::CreateImage(nested->transform(), "Lone");
  Frame();
  EXPECT_NEAR(UISystem::Get().FindDrawn(inner)->color.a, 0.4f, 1e-5f);
  EXPECT_NEAR(UISystem::Get().FindDrawn(lone)->alpha, 0.9f, 1e-5f);
  group->alpha = 0;
  Frame();
  EXPECT_EQ(UISystem::Get().FindDrawn(inner), nullptr);
  EXPECT_NE(UISystem::Get().FindDrawn(lone), nullptr);

  // The clip area is -50..50 in local x. Outside covers 275..325 and is culled whole; Half covers
  // 0..100, so 50 units of it remain.
  Image* clip = ui::CreateImage(root(), "Clip", Color::white(), {100, 100});
  clip->gameObject()->AddComponent<RectMask2D>();
  Image* outside = ui::CreateImage(clip->transform(), "Outside", Color::white(), {50, 50});
  outside->rectTransform()->SetAnchoredPosition({300, 0});
  Image* half = ui::CreateImage(clip->transform(), "Half", Color::white(), {100, 100});
  half->rectTransform()->SetAnchoredPosition({50, 0});
  Frame();
  EXPECT_EQ(UISystem::Get().FindDrawn(outside), nullptr);
  const DrawnGraphic* h = UISystem::Get().FindDrawn(half);
  ASSERT_NE(h, nullptr);
  EXPECT_NEAR(h->screenRect.width, 50, 1e-3f);
  const CanvasDrawList& list = *UISystem::Get().drawLists()[0];
  ASSERT_TRUE(list.batches.back().clipped);
  // The half that sticks out is cut off in the triangles themselves, texture coordinates too.
  float maxX = -1e9f, maxU = -1e9f;
  // Half is the last graphic drawn, so its triangles are in the last batch. Going through the
  // indices measures just the vertices this batch draws.
  const UIDrawBatch& b = list.batches.back();
  for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
    maxX = std::max(maxX, list.vertices[list.indices[i]].position.x);
    maxU = std::max(maxU, list.vertices[list.indices[i]].uv0.x);
  }
  EXPECT_NEAR(maxX, 640 + 50, 1e-3f);
  EXPECT_NEAR(maxU, 0.5f, 1e-4f);
}

// The shadow adds one copy of the quad in front of the original in the vertex list, so it is
// painted first and lies behind. Vertices 0..3 are the copy, 4..7 the untouched original.
TEST_F(UITest, OutlineAndShadowCopyTheMeshBehindIt) {
  Image* img = ui::CreateImage(root(), "Fx", Color::white(), {100, 100});
  auto* shadow = img->gameObject()->AddComponent<Shadow>();
  shadow->effectDistance = {3, -3};
  Frame();
  ASSERT_EQ(img->mesh().currentVertCount(), 8);
  EXPECT_EQ(img->mesh().vertices()[0].position.x, -50 + 3);  // the copy comes first
  EXPECT_EQ(img->mesh().vertices()[0].color.a, 0.5f);
  EXPECT_EQ(img->mesh().vertices()[4].color, Color::white());
  // The shadow is switched off so that the outline alone is counted: four copies plus the original
  // make five quads. Disabling one effect and adding another is enough to rebuild the mesh on the
  // next frame.
  shadow->SetEnabled(false);
  img->gameObject()->AddComponent<Outline>();
  Frame();
  EXPECT_EQ(img->mesh().currentVertCount(), 5 * 4);
  EXPECT_EQ(img->mesh().currentIndexCount(), 5 * 6);
}

// A game-side mesh modifier: lifts the top edge, and reads its setting when dirtied.
class Lift : public BaseMeshEffect {
  ENGINE_COMPONENT(Lift)
 public:
  float amount = 10;
  // The vertex is a local copy, so it must be written back with SetUIVertex. Testing y > 0 picks
  // the top edge only because these rectangles have their pivot at the centre.
  void ModifyMesh(VertexHelper& vh) override {
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      UIVertex v = vh.PopulateUIVertex(i);
      if (v.position.y > 0) v.position.y += amount;
      vh.SetUIVertex(v, i);
    }
  }
};

TEST_F(UITest, MeshModifiersRunAfterTheGraphicAndOnDirty) {
  Image* img = ui::CreateImage(root(), "Lifted", Color::white(), {100, 100});
  Lift* lift = img->gameObject()->AddComponent<Lift>();
  Frame();
  EXPECT_EQ(MeshBounds(img->mesh()).yMax(), 60);
  lift->amount = 30;
  Frame();
  EXPECT_EQ(MeshBounds(img->mesh()).yMax(), 60);  // not rebuilt until asked
  // The rebuild starts from the graphic's own fresh mesh: 50 + 30 = 80. Were the modifier run on
  // its earlier output, the result would be 90.
  img->SetVerticesDirty();
  Frame();
  EXPECT_EQ(MeshBounds(img->mesh()).yMax(), 80);
}

TEST_F(UITest, UITweensDriveTheirValuesAndDieWithTheirObject) {
  Image* img = ui::CreateImage(root(), "Tw", Color::white());
  GameObject* go = img->gameObject();
  auto* group = go->AddComponent<CanvasGroup>();
  group->alpha = 0;
  TweenFade(group, 1, 0.5f);
  TweenAnchorPos(img->rectTransform(), {100, 50}, 0.5f);
  TweenFillAmount(img, 0, 0.5f);
  TweenColor(img, Color::red(), 0.5f);
  TweenSizeDelta(img->rectTransform(), {10, 10}, 0.5f);
  Engine::RunSeconds(0.6);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_EQ(img->rectTransform()->anchoredPosition(), Vector2(100, 50));
  EXPECT_EQ(img->fillAmount(), 0);
  EXPECT_EQ(img->color, Color::red());
  EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(10, 10));

  // One second long and only one frame old, this tween is still running when its object is
  // destroyed. The earlier ones have finished, so an active count of 0 shows that it was dropped
  // with its target.
  TweenFade(img, 0, 1);
  Frame();
  EXPECT_TRUE(Tweens::IsTweening(img));
  Destroy(go);
  Frame(2);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // The cast picks the Graphic overload, as a bare nullptr would not name one. A null target gives
  // an inactive handle.
  EXPECT_FALSE(TweenFade(static_cast<Graphic*>(nullptr), 1, 1).IsActive());
}

}  // namespace
