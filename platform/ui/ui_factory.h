#pragma once
// Ready-made UI objects, wired as the widgets expect (what an editor's "create UI" menu gives):
// content and tests build screens from these. Every object gets a RectTransform; sizes are in
// canvas units.
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/joystick.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace engine::ui {

// A white rounded rectangle, nine-sliced (corner radius 20 units): what panels and buttons wear.
// Made once for the process.
Sprite* RoundedSprite();
// The scene's event system, created when there is none.
EventSystem* EnsureEventSystem();
// A screen-space overlay canvas scaled to the reference resolution (match 0 width .. 1 height),
// with a raycaster; makes sure an event system exists.
Canvas* CreateCanvas(const std::string& name, const Vector2& referenceResolution = {1280, 720},
                     float matchWidthOrHeight = 0.5f, int sortingOrder = 0);
// An empty UI object under parent: anchored at the centre, size (w, h).
GameObject* CreateUIObject(const std::string& name, Transform* parent,
                           const Vector2& size = {100, 100});
Image* CreateImage(Transform* parent, const std::string& name, const Color& color = Color::white(),
                   const Vector2& size = {100, 100});
// An image wearing the rounded sprite.
Image* CreatePanel(Transform* parent, const std::string& name, const Color& color,
                   const Vector2& size);
Text* CreateText(Transform* parent, const std::string& name, const std::string& text,
                 int fontSize = 24, const Vector2& size = {200, 40});
// A rounded image with a button and a centred label child named "Text".
Button* CreateButton(Transform* parent, const std::string& name, const std::string& label,
                     const Vector2& size = {160, 60});
// Background, "Fill Area"/"Fill" and "Handle Slide Area"/"Handle", left to right.
Slider* CreateSlider(Transform* parent, const std::string& name, const Vector2& size = {300, 30});
Toggle* CreateToggle(Transform* parent, const std::string& name, const Vector2& size = {40, 40});
// "Viewport" (clipped by a rect mask) holding "Content", which is what scrolls.
ScrollRect* CreateScrollView(Transform* parent, const std::string& name,
                             const Vector2& size = {400, 300},
                             const Vector2& contentSize = {800, 600});
InputField* CreateInputField(Transform* parent, const std::string& name,
                             const Vector2& size = {300, 50});
// Background circle with a "Handle" child.
FixedJoystick* CreateJoystick(Transform* parent, const std::string& name, float diameter = 200);
// A clear image over the whole parent that takes every touch (deactivate it to let them through).
Image* CreateInputBlocker(Transform* parent, const std::string& name = "Blocker");

}  // namespace engine::ui
