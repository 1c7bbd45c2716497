/*
 * Takes one loading overlay through its life in a single test: created idle, started and drawn for
 * a frame, then challenged by a second copy. The steps depend on their order, since the drawn
 * rectangle can be looked up only once the overlay is up and a frame has run.
 */
#include "content/loading_screen.h"

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/input/screen.h"
#include "platform/render/texture.h"
#include "platform/sdk/ad_overlay_view.h"
#include "platform/ui/ui_system.h"

namespace tervane {
namespace {

class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::StartCapture();
    engine::Engine::Init();
    // The screen size is fixed before the overlay is created; the background check below expects
    // these same two numbers.
    engine::Screen::SetSize(1280, 720);
  }
  void TearDown() override { engine::Engine::Shutdown(); }
};

TEST_F(LoadingScreenTest, TheOverlayCoversTheScreenUnderTheAdvertAndASecondCopyRemovesItself) {
  LoadingUIController* overlay = content::AddLoadingScreen();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(LoadingUIController::Instance(), overlay);
  engine::CanvasGroup* group = overlay->canvasGroup.get();
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->gameObject()->activeSelf()) << "idle until a transition";
  EXPECT_TRUE(overlay->gameObject()->activeInHierarchy()) << "its routines need it active";
  auto* canvas = group->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  // Strictly lower, because canvases with equal orders would leave it open which one covers the
  // other.
  EXPECT_LT(canvas->sortingOrder, engine::sdk::AdOverlayView::kSortingOrder);

  // Up and drawn: the background fills the screen and the logo is the filled kind.
  overlay->PlayStartLoading(2);
  engine::Engine::Frame();
  engine::Image* logo = overlay->logoImage.get();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->type, engine::Image::Type::Filled);
  const engine::DrawnGraphic* background = nullptr;
  for (auto* image : group->GetComponentsInChildren<engine::Image>())
    if (image->gameObject()->name() == "Background")
      background = engine::UISystem::Get().FindDrawn(image);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->screenRect.width, 1280);
  EXPECT_EQ(background->screenRect.height, 720);

  // The logo's picture has the wheel and the word on it, on a clear ground.
  const engine::Sprite* sprite = logo->activeSprite();
  ASSERT_NE(sprite, nullptr);
  const engine::Texture2D& art = *sprite->texture();
  EXPECT_EQ(art.GetPixel(2, 2).a, 0);
  EXPECT_GT(art.GetPixel(128, 128).a, 0.9f) << "the hub";
  int inked = 0;
  // Walks 742 columns along row 140 and adds one for each pixel more than half opaque, so stray
  // marks do not reach the 100 needed.
  for (int x = 262; x < 1004; ++x) inked += art.GetPixel(x, 140).a > 0.5f;
  EXPECT_GT(inked, 100) << "the word crosses the logo's middle";

  EXPECT_EQ(content::AddLoadingScreen(), nullptr);
  // A frame passes before the count, giving a removal that waits for the frame's end time to
  // happen.
  engine::Engine::Frame();
  EXPECT_EQ(LoadingUIController::Instance(), overlay);
  EXPECT_EQ(engine::FindObjectsOfType<LoadingUIController>(true).size(), 1u);
}

}  // namespace
}  // namespace tervane
