/*
 * Assembles ready-made widgets out of game objects and components. The Create functions build on
 * one another: CreateUIObject makes a sized object, CreateImage and CreateText put a graphic on
 * it, CreatePanel gives an image the shared rounded sprite, and the larger widgets combine these,
 * then add their controlling component and wire its references. CreateCanvas supplies the root to
 * build under and makes sure an event system exists. Callers get the component back and can
 * restyle or move it from there.
 */
#include "platform/ui/ui_factory.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/mask.h"

namespace engine::ui {
namespace {

RectTransform* RT(GameObject* go) { return EnsureRectTransform(go); }

void StretchFull(GameObject* go) { RT(go)->Stretch(); }

constexpr int kRoundedSize = 64;
constexpr float kRoundedRadius = 20;
// The border must be at least the radius, so the curves stay inside the corner slices, which are
// not stretched. At 24 a side, 16 of the 64 pixels are left in the middle to stretch.
constexpr float kRoundedBorder = 24;

}  // namespace

// Built on the first call and shared by every later one, so a change to the returned sprite shows
// in all panels that use it.
Sprite* RoundedSprite() {
  static std::unique_ptr<Sprite> sprite;
  if (sprite) return sprite.get();
  auto texture = Texture2D::Create(kRoundedSize, kRoundedSize);
  texture->name = "UI Rounded";
  texture->wrapMode = TextureWrapMode::Clamp;
  std::vector<Color32> pixels(kRoundedSize * kRoundedSize);
  const float inner = kRoundedSize - kRoundedRadius;
  for (int y = 0; y < kRoundedSize; ++y)
    for (int x = 0; x < kRoundedSize; ++x) {
      // Distance past the rounded edge, one pixel of smoothing across it.
      float px = x + 0.5f, py = y + 0.5f;
      // How far the pixel centre lies outward from the corner circle's centre along x, and zero
      // between 20 and 44. On a straight side only one of dx and dy is non-zero, so the same
      // formula covers sides and corners.
      float dx = std::max({kRoundedRadius - px, px - inner, 0.0f});
      float dy = std::max({kRoundedRadius - py, py - inner, 0.0f});
      float d = std::sqrt(dx * dx + dy * dy) - kRoundedRadius;
      // Pixel (0, 0) has dx = dy = 19.5, so d is about 7.6 and alpha 0; pixel (0, 32) has d = -0.5
      // and alpha 1; pixel (5, 6), on the curve, gets about 0.69.
      float a = std::clamp(0.5f - d, 0.0f, 1.0f);
      // White even where transparent, so an image's colour tints it evenly and filtering draws no
      // dark fringe; only alpha carries the shape. Adding 0.5 rounds to the nearest step.
      pixels[y * kRoundedSize + x] = Color32{255, 255, 255, static_cast<uint8_t>(a * 255 + 0.5f)};
    }
  texture->SetPixels32(pixels);
  texture->Apply();
  sprite = Sprite::Create("UI Rounded", texture, Rect(0, 0, kRoundedSize, kRoundedSize),
                          Vector4(kRoundedBorder));
  return sprite.get();
}

EventSystem* EnsureEventSystem() {
  if (EventSystem* es = EventSystem::current()) return es;
  // An event system that exists without being current is reused, so a second one isn't created
  // beside it.
  if (EventSystem* found = FindObjectOfType<EventSystem>(true)) return found;
  GameObject* go = GameObject::Create("EventSystem");
  return go->AddComponent<EventSystem>();
}

Canvas* CreateCanvas(const std::string& name, const Vector2& referenceResolution,
                     float matchWidthOrHeight, int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  RT(go);
  Canvas* canvas = go->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = referenceResolution;
  scaler->matchWidthOrHeight = matchWidthOrHeight;
  go->AddComponent<GraphicRaycaster>();
  // Comes after the scaler's mode, resolution and match are set, so the first scaling doesn't work
  // from default values.
  scaler->Handle();
  canvas->FitToScreen();
  EnsureEventSystem();
  return canvas;
}

GameObject* CreateUIObject(const std::string& name, Transform* parent, const Vector2& size) {
  GameObject* go = GameObject::Create(name, parent);
  RectTransform* rt = RT(go);
  rt->SetSizeDelta(size);
  return go;
}

Image* CreateImage(Transform* parent, const std::string& name, const Color& color,
                   const Vector2& size) {
  GameObject* go = CreateUIObject(name, parent, size);
  Image* img = go->AddComponent<Image>();
  img->color = color;
  return img;
}

Image* CreatePanel(Transform* parent, const std::string& name, const Color& color,
                   const Vector2& size) {
  Image* img = CreateImage(parent, name, color, size);
  img->sprite = RoundedSprite();
  // Sliced drawing keeps the corners their own size while the middle stretches, so one small
  // texture serves panels of many sizes.
  img->type = Image::Type::Sliced;
  return img;
}

Text* CreateText(Transform* parent, const std::string& name, const std::string& text, int fontSize,
                 const Vector2& size) {
  GameObject* go = CreateUIObject(name, parent, size);
  Text* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  // Labels take no raycasts, so a press on a button's text reaches the button's own image.
  t->raycastTarget = false;
  return t;
}

Button* CreateButton(Transform* parent, const std::string& name, const std::string& label,
                     const Vector2& size) {
  Image* img = CreatePanel(parent, name, Color::white(), size);
  // The button sits on the panel's own object, so the image that is pressed and the one that is
  // tinted are the same.
  Button* b = img->gameObject()->AddComponent<Button>();
  b->targetGraphic = img;
  Text* t = CreateText(img->transform(), "Text", label, 24, size);
  t->alignment = TextAnchor::MiddleCenter;
  t->color = Color(0.2f, 0.2f, 0.2f, 1);
  // Stretching makes the label follow the button when it is resized later, rather than keep the
  // size given at creation.
  StretchFull(t->gameObject());
  return b;
}

Slider* CreateSlider(Transform* parent, const std::string& name, const Vector2& size) {
  GameObject* root = CreateUIObject(name, parent, size);
  Image* bg = CreatePanel(root->transform(), "Background", Color(0.25f, 0.25f, 0.3f, 1), size);
  StretchFull(bg->gameObject());
  // Fill and handle get a stretched area of their own as parent, so the slider can place them
  // relative to that area. The areas themselves carry no image.
  GameObject* fillArea = CreateUIObject("Fill Area", root->transform());
  StretchFull(fillArea);
  Image* fill = CreatePanel(fillArea->transform(), "Fill", Color(1, 0.55f, 0.1f, 1), size);
  StretchFull(fill->gameObject());
  GameObject* handleArea = CreateUIObject("Handle Slide Area", root->transform());
  StretchFull(handleArea);
  // A square a little taller than the slider: for a height of 20 the handle is 24 by 24.
  Image* handle = CreatePanel(handleArea->transform(), "Handle", Color::white(),
                              {size.y * 1.2f, size.y * 1.2f});
  Slider* s = root->AddComponent<Slider>();
  // Both rectangles are assigned before the value is set, because the value is shown through them.
  // No listener can be attached yet, so setting it here goes unheard.
  s->fillRect = fill->rectTransform();
  s->handleRect = handle->rectTransform();
  s->targetGraphic = handle;
  s->SetValueWithoutNotify(0);
  s->SetNormalizedValue(0);
  return s;
}

Toggle* CreateToggle(Transform* parent, const std::string& name, const Vector2& size) {
  Image* bg = CreateImage(parent, name, Color::white(), size);
  Image* check = CreateImage(bg->transform(), "Checkmark", Color(0.1f, 0.7f, 0.3f, 1), size * 0.6f);
  check->raycastTarget = false;
  Toggle* t = bg->gameObject()->AddComponent<Toggle>();
  t->targetGraphic = bg;
  // A new toggle starts on and the check mark is created opaque, so the two agree although the
  // graphic is assigned after the component was added.
  t->graphic = check;
  return t;
}

ScrollRect* CreateScrollView(Transform* parent, const std::string& name, const Vector2& size,
                             const Vector2& contentSize) {
  Image* bg = CreateImage(parent, name, Color(0, 0, 0, 0.4f), size);
  GameObject* viewport = CreateUIObject("Viewport", bg->transform());
  StretchFull(viewport);
  // The content is a child of the viewport, so this mask clips it to the visible area.
  viewport->AddComponent<RectMask2D>();
  GameObject* content = CreateUIObject("Content", viewport->transform(), contentSize);
  RectTransform* c = RT(content);
  // Anchors and pivot both sit at the parent's top-left corner, so position (0, 0) shows the start
  // of the content, and larger content extends right and down.
  c->SetAnchors({0, 1}, {0, 1});
  c->SetPivot({0, 1});
  c->SetAnchoredPosition({0, 0});
  ScrollRect* s = bg->gameObject()->AddComponent<ScrollRect>();
  s->viewport = RT(viewport);
  s->content = c;
  return s;
}

InputField* CreateInputField(Transform* parent, const std::string& name, const Vector2& size) {
  Image* bg = CreateImage(parent, name, Color::white(), size);
  Text* placeholder = CreateText(bg->transform(), "Placeholder", "", 22, size);
  placeholder->color = Color(0.5f, 0.5f, 0.5f, 1);
  StretchFull(placeholder->gameObject());
  // Placeholder and text fill the same area at the same font size, so typed text appears where the
  // hint stood. Neither takes raycasts, which leaves presses to the background that holds the
  // field.
  Text* text = CreateText(bg->transform(), "Text", "", 22, size);
  text->color = Color(0.1f, 0.1f, 0.1f, 1);
  StretchFull(text->gameObject());
  InputField* f = bg->gameObject()->AddComponent<InputField>();
  f->targetGraphic = bg;
  f->textComponent = text;
  f->placeholder = placeholder;
  return f;
}

FixedJoystick* CreateJoystick(Transform* parent, const std::string& name, float diameter) {
  Image* bg = CreateImage(parent, name, Color(1, 1, 1, 0.35f), {diameter, diameter});
  Image* handle = CreateImage(bg->transform(), "Handle", Color(1, 1, 1, 0.8f),
                              {diameter * 0.45f, diameter * 0.45f});
  // A touch on the knob must land on the background, whose object carries the joystick. For a
  // diameter of 200 the knob is 90 across.
  handle->raycastTarget = false;
  FixedJoystick* j = bg->gameObject()->AddComponent<FixedJoystick>();
  j->background = bg->rectTransform();
  j->handle = handle->rectTransform();
  return j;
}

Image* CreateInputBlocker(Transform* parent, const std::string& name) {
  // Fully transparent yet still a raycast target, unlike the labels: turning raycastTarget off
  // would let presses through to what lies behind.
  Image* img = CreateImage(parent, name, Color(0, 0, 0, 0));
  StretchFull(img->gameObject());
  return img;
}

}  // namespace engine::ui
