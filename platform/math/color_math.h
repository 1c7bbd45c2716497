#pragma once
// Colour helpers beyond the value type: Color::Lerp, HSV and Vector4 conversion live on Color
// itself (types.h, HSV defined in color_math.cpp); html-style hex strings here.
#include <string>
#include <string_view>

#include "platform/math/types.h"

namespace engine::ColorUtility {

// "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA" (the '#' optional). Leaves `out` alone on failure.
bool TryParseHtmlString(std::string_view text, Color& out);
// Upper-case hex without '#', channels clamped to [0, 1] and rounded.
std::string ToHtmlStringRGB(const Color& c);
std::string ToHtmlStringRGBA(const Color& c);

}  // namespace engine::ColorUtility
