#pragma once
// Lays text out in a rectangle: styled runs to glyph quads in the rectangle's local space, with
// wrapping at spaces and between CJK characters, alignment, line spacing, truncation and best
// fit. Glyphs are rasterised at the canvas's pixel density (scaleFactor pixels per unit) so text
// stays sharp on any screen.
#include <vector>

#include "platform/math/types.h"
#include "platform/ui/font.h"
#include "platform/ui/rect.h"
#include "platform/ui/rich_text.h"

namespace engine {

enum class HorizontalWrapMode : int { Wrap, Overflow };
enum class VerticalWrapMode : int { Truncate, Overflow };

struct TextSettings {
  const Font* font = nullptr;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  Color color = Color::white();
  float scaleFactor = 1;  // pixels per unit
};

struct GlyphQuad {
  Vector2 min, max;      // local units
  Vector2 uvMin, uvMax;  // in the glyph atlas
  Color color;
  char32_t character = 0;
  bool italic = false;
};

struct TextLine {
  int firstQuad = 0, quadCount = 0;
  float width = 0;     // units, trailing spaces left out
  float baseline = 0;  // local y
  float height = 0;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  std::vector<TextLine> lines;
  int fontSizeUsed = 0;
  float width = 0;   // widest line
  float height = 0;  // all lines
  bool truncated = false;
};

// Lays runs out in rect (local units).
TextLayout LayoutText(const std::vector<TextRun>& runs, const TextSettings& settings,
                      const Rect& rect);
// Width of the widest line without wrapping; height when wrapped at `width` (unbounded height).
float PreferredTextWidth(const std::vector<TextRun>& runs, const TextSettings& settings);
float PreferredTextHeight(const std::vector<TextRun>& runs, const TextSettings& settings,
                          float width);

}  // namespace engine
