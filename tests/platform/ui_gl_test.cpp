// A canvas drawn offscreen through EGL on the OpenGL backend: an image, a button, a slider and
// two texts, checked against the layout pixel by pixel.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/gl_context.h"
#include "platform/core/core.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/render.h"
#include "platform/ui/mask.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_system.h"
#include "tests/platform/gl_fixture.h"

using namespace engine;

namespace {

// Builds a small UI scene, renders it and tests the pixels read back against rectangles computed
// from the same transforms and text layout. The fixture starts a 640 x 360 context, and its frame
// helper runs one engine frame and returns the framebuffer. Every widget is configured before the
// first frame; the later checks read that one capture, so pixels and layout describe the same
// state.
class UIGlTest : public render_test::OffscreenGlFixture {
 protected:
  static constexpr int kW = 640, kH = 360;
  void SetUp() override { StartGl(kW, kH); }

  std::vector<Color32> Frame() {
    Engine::Frame();
    std::vector<Color32> px;
    // A fatal ASSERT returns without a value, so it cannot be used in a function that returns the
    // pixels.
    EXPECT_TRUE(RenderSystem::Get().backend().ReadPixels(nullptr, {0, 0, kW, kH}, px));
    return px;
  }
  static Color32 At(const std::vector<Color32>& px, int x, int y) {
    // Rows lie end to end, so (320, 130) is index 130 * 640 + 320 = 83520. There is no range
    // check; callers keep x and y inside the frame.
    return px[static_cast<size_t>(y) * kW + x];
  }
  // All three channels must pass, which leaves out the panel (blue about 153) and the button's
  // orange (green about 140).
  static bool Bright(Color32 c) { return c.r > 160 && c.g > 160 && c.b > 160; }
};

// Screen rectangles of a text's glyphs, from its layout.
std::vector<Rect> GlyphRects(Text* t) {
  std::vector<Rect> out;
  for (const GlyphQuad& q : t->layout().quads) {
    // Quads are in the text's local space. Two opposite corners are enough as long as the text is
    // not rotated.
    Vector3 a = t->transform()->TransformPoint({q.min.x, q.min.y, 0});
    Vector3 b = t->transform()->TransformPoint({q.max.x, q.max.y, 0});
    out.push_back(Rect::MinMax(a.x, a.y, b.x, b.y));
  }
  return out;
}

TEST_F(UIGlTest, GlyphPixelsAreWhereTheLayoutPutsThem) {
  Canvas* canvas = ui::CreateCanvas("Canvas", {1280, 720}, 0.5f);  // scale 0.5 on 640 x 360
  Transform* root = canvas->transform();
  Image* panel = ui::CreateImage(root, "Panel", Color(0.1f, 0.2f, 0.6f, 1), {1100, 600});
  (void)panel;
  Button* button = ui::CreateButton(root, "Play", "Play", {240, 90});
  EnsureRectTransform(button->gameObject())->SetAnchoredPosition({-360, -180});
  button->targetGraphic->color = Color(1, 0.55f, 0.12f, 1);
  Slider* slider = ui::CreateSlider(root, "Volume", {400, 40});
  EnsureRectTransform(slider->gameObject())->SetAnchoredPosition({200, -180});
  slider->SetNormalizedValue(0.5f);
  Text* score = ui::CreateText(root, "Score", "Score +1000", 64, {800, 100});
  EnsureRectTransform(score->gameObject())->SetAnchoredPosition({0, 160});
  Text* combo = ui::CreateText(root, "Combo", "组合 X2", 64, {800, 100});
  EnsureRectTransform(combo->gameObject())->SetAnchoredPosition({0, 20});
  for (Text* t : {score, combo}) {
    t->color = Color::white();
    t->fontStyle = FontStyle::Bold;
    t->alignment = TextAnchor::MiddleCenter;
  }
  std::vector<Color32> px = Frame();
  std::vector<Color32> again = Frame();  // the atlas upload and layout are stable frame to frame
  EXPECT_EQ(px, again);

  for (Text* t : {score, combo}) {
    SCOPED_TRACE(t->text);
    std::vector<Rect> glyphs = GlyphRects(t);
    // "组合 X2" has four visible characters, so fewer quads means some are missing. ASSERT stops the
    // test here.
    ASSERT_GE(glyphs.size(), 4u);
    Rect box = ScreenBounds(t->rectTransform());
    int inside = 0, outside = 0;
    for (int y = static_cast<int>(box.yMin()); y < static_cast<int>(box.yMax()); ++y)
      for (int x = static_cast<int>(box.xMin()); x < static_cast<int>(box.xMax()); ++x) {
        if (!Bright(At(px, x, y))) continue;
        bool inGlyph = false;
        for (const Rect& g : glyphs)
          if (x + 0.5f >= g.xMin() - 1 && x + 0.5f <= g.xMax() + 1 && y + 0.5f >= g.yMin() - 1 &&
              y + 0.5f <= g.yMax() + 1)
            inGlyph = true;
        (inGlyph ? inside : outside)++;
      }
    EXPECT_GT(inside, 150) << "the glyphs are drawn";
    EXPECT_EQ(outside, 0) << "and nothing white lies outside them";
    // Every glyph box holds ink.
    for (const Rect& g : glyphs) {
      int ink = 0;
      for (int y = static_cast<int>(g.yMin()); y <= static_cast<int>(g.yMax()); ++y)
        for (int x = static_cast<int>(g.xMin()); x <= static_cast<int>(g.xMax()); ++x)
          if (x >= 0 && x < kW && y >= 0 && y < kH && Bright(At(px, x, y))) ++ink;
      EXPECT_GT(ink, 3);
    }
  }
  // The panel's colour between the texts, the button's orange, the slider's fill left of its
  // middle and its dark background right of it.
  Color32 panelPx = At(px, 320, 130);
  EXPECT_NEAR(panelPx.b, 153, 3);
  Rect b = ScreenBounds(EnsureRectTransform(button->gameObject()));
  // Four pixels in from the left edge stays clear of the centred label; green is 0.55 * 255, about
  // 140.
  Color32 orange = At(px, static_cast<int>(b.xMin()) + 4, static_cast<int>(b.center().y));
  EXPECT_NEAR(orange.r, 255, 2);
  EXPECT_NEAR(orange.g, 140, 3);
  Rect s = ScreenBounds(EnsureRectTransform(slider->gameObject()));
  Color32 fill = At(px, static_cast<int>(s.xMin()) + 10, static_cast<int>(s.center().y));
  Color32 rest = At(px, static_cast<int>(s.xMax()) - 10, static_cast<int>(s.center().y));
  EXPECT_GT(fill.r, 200);
  EXPECT_LT(rest.r, 100);

  // Optional dump of the first capture. Failed EXPECTs still reach it, but a failed ASSERT above
  // does not.
  if (const char* out = std::getenv("TERVANE_UI_SCREENSHOT")) {
    std::vector<uint8_t> png = EncodePNG(kW, kH, px);
    WriteFileBytes(out, png);
  }
}

}  // namespace
