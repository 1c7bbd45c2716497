#pragma once
// The screens' own art made in code: the light-sweep and alpha-mask interface shaders, and the
// few sprites and textures of the widgets (kept for the process, like the rounded sprite).
#include <memory>

#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/ui/sprite.h"

namespace tervane::content {

inline constexpr const char* kLightSweepShader = "Tervane/UI/LightSweep";
inline constexpr const char* kAlphaMaskShader = "Tervane/UI/AlphaMask";

// Registers both shaders once.
void RegisterUIShaders();
std::shared_ptr<engine::Material> NewLightSweepMaterial();
std::shared_ptr<engine::Material> NewAlphaMaskMaterial();

// A white disc with a soft rim: the alpha of round badges.
engine::Sprite* DiscSprite();
// Diagonal livery stripes in the accent colours, repeating.
std::shared_ptr<engine::Texture2D> LiveryStripesTexture();
// A phone with vibration waves, and the same phone struck through.
engine::Sprite* VibrationOnIcon();
engine::Sprite* VibrationOffIcon();

}  // namespace tervane::content
