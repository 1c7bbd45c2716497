#pragma once
// The colours the game's overlays are drawn in: dark translucent panels, the orange accent of
// buttons and highlights, and the near-white of labels.
#include "platform/math/types.h"

namespace tervane::content {

inline constexpr engine::Color kUiPanel{0.05f, 0.06f, 0.09f, 0.6f};
inline constexpr engine::Color kUiAccent{1.0f, 0.55f, 0.12f, 1};
inline constexpr engine::Color kUiLabel{0.96f, 0.97f, 1.0f, 1};

}  // namespace tervane::content
