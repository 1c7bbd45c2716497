// The pause screen drawn offscreen through EGL: the livery badge is the stripe texture cut to a
// disc, and the light on Resume sweeps across it from left to right.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/widget_showcase.h"
#include "platform/ui/mask.h"
#include "platform/ui/ui_factory.h"
#include "tests/platform/gl_fixture.h"

namespace tervane::content {
namespace {

using engine::Color32;
using engine::Engine;

class WidgetShowcaseGlTest : public render_test::OffscreenGlFixture {
 protected:
  static constexpr int kW = 640, kH = 360;
  void SetUp() override {
    StartGl(kW, kH);
    if (IsSkipped()) return;
    screen = WidgetShowcaseUIController::Create(5);
    screen->Show();
    Engine::RunSeconds(1.2);
  }
  void TearDown() override {
    if (!IsSkipped()) {
      EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Error, "Shader"));
    }
    OffscreenGlFixture::TearDown();
  }
  std::vector<Color32> Frame() {
    Engine::Frame();
    std::vector<Color32> px;
    EXPECT_TRUE(engine::RenderSystem::Get().backend().ReadPixels(nullptr, {0, 0, kW, kH}, px));
    return px;
  }
  static Color32 At(const std::vector<Color32>& px, float x, float y) {
    return px[static_cast<size_t>(y) * kW + static_cast<size_t>(x)];
  }
  engine::Rect Bounds(const char* name) {
    engine::Transform* t = screen->transform()->Find(std::string("Panel/") + name);
    return engine::ScreenBounds(engine::EnsureRectTransform(t->gameObject()));
  }

  WidgetShowcaseUIController* screen = nullptr;
};

TEST_F(WidgetShowcaseGlTest, BadgeShowsTheStripesOnlyInsideItsDisc) {
  auto px = Frame();
  const engine::Rect badge = Bounds("LiveryBadge");
  int orange = 0, teal = 0, yellow = 0;
  for (float fx = 0.3f; fx <= 0.7f; fx += 0.02f) {
    Color32 c = At(px, badge.x + badge.width * fx, badge.center().y);
    orange += c.r > 200 && c.g > 100 && c.g < 170 && c.b < 80;
    teal += c.r < 80 && c.g > 140 && c.b > 140;
    yellow += c.r > 200 && c.g > 190 && c.b < 110;
  }
  EXPECT_GT(orange, 0);
  EXPECT_GT(teal, 0);
  EXPECT_GT(yellow, 0);
  // The badge's square corner lies outside the disc: the panel shows there.
  Color32 corner = At(px, badge.x + 3, badge.y + 3);
  EXPECT_LT(std::max({corner.r, corner.g, corner.b}), 60);
}

TEST_F(WidgetShowcaseGlTest, LightSweepsAcrossResumeFromLeftToRight) {
  const engine::Rect button = Bounds("Resume");
  const float row = button.y + button.height * 0.25f;  // below the label
  // The column of the brightest pixel across the button, and how bright it is.
  auto brightest = [&](const std::vector<Color32>& px) {
    int best = -1, bestX = 0;
    for (float x = button.x + 24; x < button.xMax() - 24; x += 2) {
      Color32 c = At(px, x, row);
      int sum = c.r + c.g + c.b;
      if (sum > best) best = sum, bestX = static_cast<int>(x);
    }
    return std::pair<int, int>(bestX, best);
  };
  const Color32 base = At(Frame(), button.x + 30, row);
  std::vector<int> columns;
  int peak = 0;
  for (int step = 0; step < 90; ++step) {
    auto [x, sum] = brightest(Frame());
    if (sum > base.r + base.g + base.b + 60) columns.push_back(x);
    peak = std::max(peak, sum);
  }
  ASSERT_GE(columns.size(), 5u) << "the band is seen over several frames";
  EXPECT_LT(columns.front(), columns.back());
  EXPECT_GT(peak, base.r + base.g + base.b + 100);
}

}  // namespace
}  // namespace tervane::content
