#pragma once
// Everything a screen author needs from the UI layer.
//
//   Canvas* canvas = ui::CreateCanvas("HUD", {1280, 720}, 0.5f);   // scaled, takes touches
//   Button* pause = ui::CreateButton(canvas->transform(), "Pause", "Pause", {170, 80});
//   RectTransform* rt = EnsureRectTransform(pause->gameObject());
//   rt->SetAnchors({1, 1}, {1, 1});  // top-right corner, 24 units in
//   rt->SetPivot({1, 1});
//   rt->SetAnchoredPosition({-24, -24});
//   pause->onClick.AddListener([this] { OnPause.Invoke(); });
//   TweenFade(canvasGroup, 1, 0.35f);                                 // show animations
//
// Frame order: the input step drains the input queue, lays canvases out and delivers pointer
// events (so handlers run before any Update and see this frame's touches); the render step lays
// out again, rebuilds changed meshes, batches the canvases and draws them over the cameras.
// Coordinates: screen points are pixels from the bottom-left corner, y up (Input, pointer events,
// RectTransformUtility); canvas units are reference pixels scaled by the canvas scaler.
// "Is this finger over the UI": EventSystem::current()->IsPointerOverGameObject(fingerId).
// Headless tests read what was drawn from UISystem::Get().drawLists() or FindDrawn(graphic).
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/joystick.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/mask.h"
#include "platform/ui/mesh_effects.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_tweens.h"
