/*
 * Draws the loading overlay's logo and sky pixel by pixel, assembles them into a canvas and drives
 * the start-up that shows it. The drawing helpers blend into textures, which become sprites shared
 * by the process. AddLoadingScreen builds the hierarchy and hands the canvas group and the filling
 * logo to the controller, which has to exist before StartUpScreen::Start runs, since Start plays
 * the loading through it. From then on LateUpdate works out the phase from that group and logo and
 * logs each change it sees.
 */
#include "content/loading_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/ui_palette.h"
#include "foundation/services/remote_config_control.h"
#include "foundation/services/scene_index.h"
#include "platform/core/core.h"
#include "platform/math/mathf.h"
#include "platform/render/texture.h"
#include "platform/sdk/callback_guard.h"
#include "platform/sdk/sdk.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_factory.h"

namespace tervane::content {
namespace {

constexpr const char* kOverlayName = "LoadingScreen";
// Above every screen of the game, below the advert that may show while it is up.
constexpr int kOverlaySortingOrder = 1000;
const engine::Vector2 kReference{1280, 720};

// The logo's picture, in pixels, and its size on the canvas.
constexpr int kLogoWidth = 1024;
constexpr int kLogoHeight = 256;
// The picture's 4:1 shape at three quarters of its size (1024 x 256 becomes 768 x 192), so the
// logo is not distorted.
const engine::Vector2 kLogoSize{768, 192};
constexpr const char* kWordmark = "TERVANE";

const engine::Color kSkyTop{0.13f, 0.15f, 0.30f, 1};
const engine::Color kSkyBottom{0.03f, 0.03f, 0.07f, 1};
const engine::Color kTyre{0.11f, 0.12f, 0.15f, 1};
const engine::Color kRim{0.74f, 0.77f, 0.82f, 1};
const engine::Color kWordColour{0.97f, 0.97f, 1.0f, 1};
// The unfilled logo shows as a faint shape, so the fill reads as progress.
const engine::Color kLogoGhost{1, 1, 1, 0.13f};

// Straight-alpha "over" of a colour at a coverage onto the picture.
void Blend(engine::Texture2D& t, int x, int y, const engine::Color& c, float coverage) {
  // The shapes are walked with a margin and glyphs may overhang, so clipping to the picture
  // happens here for all callers.
  if (x < 0 || y < 0 || x >= kLogoWidth || y >= kLogoHeight) return;
  float a = std::clamp(coverage, 0.0f, 1.0f) * c.a;
  // Past this line a is above zero, so outA is too and the division in mix is defined.
  if (a <= 0) return;
  engine::Color d = t.GetPixel(x, y);
  float outA = a + d.a * (1 - a);
  // Each colour is weighted by its own alpha. Half coverage of an opaque colour over a clear pixel
  // gives outA 0.5 and s * 0.5 / 0.5 = s, so the clear pixel's colour does not bleed into soft
  // edges.
  auto mix = [&](float s, float dst) { return (s * a + dst * d.a * (1 - a)) / outA; };
  t.SetPixel(x, y, engine::Color(mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA));
}

// Coverage of a pixel whose centre is `distance` pixels outside a shape's edge.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// A wheel: orange ring, tyre, a five-spoke rim and the hub.
void DrawEmblem(engine::Texture2D& t, float cx, float cy, float r) {
  constexpr int kSpokes = 5;
  constexpr float kSpacing = 2 * engine::Mathf::PI / kSpokes;
  // Two pixels of margin leave room for the half-covered edge.
  for (int y = static_cast<int>(cy - r - 2); y <= cy + r + 2; ++y) {
    for (int x = static_cast<int>(cx - r - 2); x <= cx + r + 2; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float d = std::sqrt(dx * dx + dy * dy);
      // A ring is the product of "inside the outer edge" and "outside the inner edge". For r = 104
      // it spans 89.4 to 104, and the tyre stops at 87.4, which leaves a thin clear line between
      // them.
      Blend(t, x, y, kUiAccent, Coverage(d - r) * Coverage(r * 0.86f - d));
      Blend(t, x, y, kTyre, Coverage(d - r * 0.84f));
      Blend(t, x, y, kRim, Coverage(d - r * 0.58f) * Coverage(r * 0.47f - d));
      // Distance across the nearest spoke, which runs out from the centre.
      float phase = std::fmod(std::atan2(dy, dx) + 4 * engine::Mathf::PI, kSpacing);
      // The added 4 pi keeps fmod's input positive and is exactly ten spacings, so it does not
      // turn the pattern. Spokes sit mid-sector, at 36, 108, 180, 252 and 324 degrees; the angle
      // off the spoke times d is the arc length to it, close enough to the true distance at this
      // width.
      float across = std::abs(phase - kSpacing / 2) * d;
      Blend(t, x, y, kRim, Coverage(d - r * 0.5f) * Coverage(across - r * 0.07f));
      Blend(t, x, y, kUiAccent, Coverage(d - r * 0.16f));
    }
  }
}

// The ramp under the wordmark: a band rising to the right, thicker at its lip.
void DrawRamp(engine::Texture2D& t, float x0, float x1, float y0, float y1) {
  for (int x = static_cast<int>(x0); x <= x1; ++x) {
    float u = (x - x0) / (x1 - x0);
    // Squaring u starts the ramp level and steepens it to the right: between heights 34 and 70 the
    // middle is at 43, not 52.
    float centre = y0 + (y1 - y0) * u * u;
    float half = 5 + 5 * u;
    for (int y = static_cast<int>(centre - half - 2); y <= centre + half + 2; ++y) {
      // Measured straight up rather than square to the band, which hardly differs on so shallow a
      // slope.
      float d = std::abs(y + 0.5f - centre) - half;
      float ends = Coverage(x0 - (x + 0.5f)) * Coverage(x + 0.5f - x1);
      Blend(t, x, y, kUiAccent, Coverage(d) * ends);
    }
  }
}

// The word in the game's bold face, fitted into the width, its baseline at `baseline`.
void DrawWord(engine::Texture2D& t, const std::string& word, float left, float width,
              float baseline, float maxPixels) {
  engine::Font* font = engine::Font::Default();
  // Without a font the logo keeps its wheel and ramp and just lacks the word.
  if (!font) return;
  auto advanceAt = [&](float pixels) {
    float w = 0;
    for (char ch : word) {
      // The cast keeps bytes above 127 from turning negative where char is signed. The word is
      // read byte by byte, so it suits single-byte characters.
      engine::Font::GlyphRef g = font->Find(static_cast<unsigned char>(ch), true);
      if (g.face) w += g.face->Advance(g.glyph, pixels);
    }
    return w;
  };
  float pixels = maxPixels;
  float total = advanceAt(pixels);
  // Only ever shrinks: a word measuring 1484 at 150 pixels, given 742, is drawn at 75. The width
  // is then measured again to centre it.
  if (total > width && total > 0) pixels *= width / total;
  float pen = left + std::max(0.0f, (width - advanceAt(pixels)) / 2);
  std::vector<uint8_t> bitmap;
  for (char ch : word) {
    engine::Font::GlyphRef g = font->Find(static_cast<unsigned char>(ch), true);
    if (!g.face) continue;
    int w = 0, h = 0, xo = 0, yo = 0;
    if (g.face->Rasterize(g.glyph, pixels, bitmap, w, h, xo, yo)) {
      // Bitmap rows run downwards while the texture's y runs upwards, hence the subtraction from
      // the baseline.
      for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
          Blend(t, static_cast<int>(pen) + xo + col, static_cast<int>(baseline) - (yo + row),
                kWordColour, bitmap[row * w + col] / 255.0f);
    }
    // The pen moves even when nothing was rasterized, so a blank glyph keeps its space.
    pen += g.face->Advance(g.glyph, pixels);
  }
}

std::shared_ptr<engine::Texture2D> DrawLogo() {
  auto t = engine::Texture2D::Create(kLogoWidth, kLogoHeight);
  t->Fill(engine::Color(1, 1, 1, 0));
  DrawEmblem(*t, 128, 128, 104);
  DrawRamp(*t, 262, 1004, 34, 70);
  // The word shares the ramp's span, 262 to 262 + 742 = 1004, to the right of the wheel, which
  // ends at 232.
  DrawWord(*t, kWordmark, 262, 742, 96, 150);
  t->wrapMode = engine::TextureWrapMode::Clamp;
  t->Apply();
  return t;
}

std::shared_ptr<engine::Texture2D> DrawSky() {
  // One column is enough, as the background is stretched over the canvas. Dividing by kRows - 1
  // makes the last row exactly kSkyTop.
  constexpr int kRows = 128;
  auto t = engine::Texture2D::Create(1, kRows);
  for (int y = 0; y < kRows; ++y)
    t->SetPixel(0, y, engine::Color::Lerp(kSkyBottom, kSkyTop, y / float(kRows - 1)));
  t->wrapMode = engine::TextureWrapMode::Clamp;
  t->Apply();
  return t;
}

std::unique_ptr<engine::Sprite> MakeSprite(const std::string& name,
                                           std::shared_ptr<engine::Texture2D> texture) {
  // The size is read before the texture is moved away in the next statement.
  engine::Rect whole(0, 0, static_cast<float>(texture->width()),
                     static_cast<float>(texture->height()));
  return engine::Sprite::Create(name, std::move(texture), whole);
}

// Drawn once for the process, as the overlay lives.
engine::Sprite* SkySprite() {
  // The static owns the sprite, so callers borrow the pointer and must not delete it.
  static std::unique_ptr<engine::Sprite> sprite = MakeSprite("LoadingSky", DrawSky());
  return sprite.get();
}
engine::Sprite* LogoSprite() {
  static std::unique_ptr<engine::Sprite> sprite = MakeSprite("LoadingLogo", DrawLogo());
  return sprite.get();
}

void Stretch(engine::Component* c) {
  // Anchors on the parent's corners with no size delta or offset make the element follow the
  // parent's size.
  engine::RectTransform* rt = engine::EnsureRectTransform(c->gameObject());
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
}

// The line with the time since the program started.
std::string Stamped(const char* what) {
  char line[120];
  std::snprintf(line, sizeof line, "%s (%.2f s)", what, engine::Time::unscaledTime());
  return line;
}

const char* PhaseText(int phase) {
  // Indexed by the value of StartUpScreen::Phase, so the order must match the enum: Fading is 4
  // and picks the fifth entry.
  static const char* const kTexts[] = {
      "",
      "Start-up screen up",
      "Start-up screen: logo filling",
      "Start-up screen: logo full",
      "Start-up screen fading into the autoplay view",
      "Start-up screen gone",
  };
  return kTexts[phase];
}

}  // namespace

LoadingUIController* AddLoadingScreen() {
  engine::GameObject* root = engine::GameObject::Create("LoadingUIController");
  // Built inactive and woken whole, so a duplicate removes itself with everything it carries.
  root->SetActive(false);
  auto* controller = root->AddComponent<LoadingUIController>();

  engine::Canvas* canvas =
      engine::ui::CreateCanvas(kOverlayName, kReference, 0.5f, kOverlaySortingOrder);
  canvas->transform()->SetParent(root->transform(), false);
  auto* group = canvas->gameObject()->AddComponent<engine::CanvasGroup>();
  engine::Transform* parent = canvas->transform();

  engine::Sprite* logo = LogoSprite();
  engine::Image* background = engine::ui::CreateImage(parent, "Background");
  background->sprite = SkySprite();
  Stretch(background);

  // Ghost and fill share sprite and size, so the fill covers the faint shape exactly as it grows
  // from the left.
  engine::Image* ghost = engine::ui::CreateImage(parent, "LogoShape", kLogoGhost, kLogoSize);
  ghost->sprite = logo;
  ghost->raycastTarget = false;
  engine::Image* fill = engine::ui::CreateImage(parent, "Logo", engine::Color::white(), kLogoSize);
  fill->sprite = logo;
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Horizontal;
  fill->fillOrigin = static_cast<int>(engine::Image::OriginHorizontal::Left);
  fill->raycastTarget = false;
  fill->SetFillAmount(0);

  // Set while the root is still inactive, so the controller has both references when it wakes.
  controller->canvasGroup = group;
  controller->logoImage = fill;
  // The canvas stays hidden when the root wakes; Observe reads a hidden canvas as Idle until a
  // phase has been seen.
  canvas->gameObject()->SetActive(false);
  root->SetActive(true);
  // A duplicate has destroyed its root during the activation above, so its controller must not be
  // handed out.
  return root->IsAlive() ? controller : nullptr;
}

void StartUpScreen::Start() {
  overlay_ = LoadingUIController::Instance();
  // The flags are static, so another StartUpScreen later in the process skips the steps already
  // taken.
  if (!playSceneLoaded) {
    playSceneLoaded = true;
    overlay_->PlayStartLoadingWithSceneTransition(
        kStartUpHold, SceneIndex::trackSceneIndex,
        [] { engine::Log::Info(Stamped("Start-up done: the autoplay view is yours")); }, this);
  }
  if (!loadRemoteConfigCachedData) {
    RemoteConfigControl::LoadCachedData();
    loadRemoteConfigCachedData = true;
  }
  engine::sdk::Sdk::analytics().CheckDependencies(
      engine::sdk::OnMainThread<engine::sdk::DependencyStatus>(
          this, [](engine::sdk::DependencyStatus status) {
            // A status other than Available leaves the flag unset, so a later StartUpScreen can
            // still initialize the remote settings.
            if (status != engine::sdk::DependencyStatus::Available || analyticsReadyInvoked) return;
            analyticsReadyInvoked = true;
            RemoteConfigControl::Instance()->Initialize();
          }));
}

// The tests run from the outermost state inwards: canvas hidden, then group transparent, then logo
// fill. The current phase settles the ambiguous cases: hidden or partly transparent counts as Idle
// before the screen has been up, and as Gone or Fading afterwards.
StartUpScreen::Phase StartUpScreen::Observe() const {
  const LoadingUIController* overlay = overlay_.get();
  const engine::CanvasGroup* group = overlay ? overlay->canvasGroup.get() : nullptr;
  if (!group) return Phase::Idle;
  if (!group->gameObject()->activeSelf()) return phase_ == Phase::Idle ? Phase::Idle : Phase::Gone;
  if (group->alpha < 1) return phase_ == Phase::Idle ? Phase::Idle : Phase::Fading;
  const engine::Image* logo = overlay->logoImage.get();
  float fill = logo ? logo->fillAmount() : 0;
  if (fill >= 1) return Phase::LogoFull;
  return fill > 0 ? Phase::LogoFilling : Phase::Up;
}

void StartUpScreen::LateUpdate() {
  Phase now = Observe();
  // Sampled once a frame, so a short phase can be passed over: a fill going from 0 to 1 between
  // two frames logs Up, then LogoFull.
  if (now == phase_ || now == Phase::Idle) return;
  phase_ = now;
  engine::Log::Info(Stamped(PhaseText(static_cast<int>(now))));
}

}  // namespace tervane::content
