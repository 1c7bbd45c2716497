/*
 * Draws a string as glyph quads taken from the shared glyph atlas. ContentChanged compares the
 * current inputs with built_, the inputs of the last build, and OnPopulateMesh parses the markup,
 * lays the runs out and emits the quads. The atlas generation counts as an input, because quads
 * built before the atlas moved its glyphs would show the wrong pixels.
 */
#include "platform/ui/text.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("text", text);
  v("fontSize", fontSize);
  v("fontStyle", fontStyle);
  v("alignment", alignment);
  v("horizontalOverflow", horizontalOverflow);
  v("verticalOverflow", verticalOverflow);
  v("lineSpacing", lineSpacing);
  v("supportRichText", supportRichText);
  v("resizeTextForBestFit", resizeTextForBestFit);
  v("resizeTextMinSize", resizeTextMinSize);
  v("resizeTextMaxSize", resizeTextMaxSize);
}

const Font* Text::activeFont() const { return font ? font : Font::Default(); }

GraphicTexture Text::mainTexture() const { return {nullptr, &GlyphAtlas::Shared()}; }

std::string Text::plainText() const {
  std::u32string out;
  for (const TextRun& r : runs().runs) out += r.text;
  return EncodeUtf8(out);
}

float Text::PixelsPerUnit() const { return canvasScale(); }

TextSettings Text::Settings() const {
  TextSettings s;
  s.font = activeFont();
  // Kept above zero because best fit scales a run's own size by dividing by this value.
  s.fontSize = fontSize > 0 ? fontSize : 1;
  s.fontStyle = fontStyle;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.lineSpacing = lineSpacing;
  s.resizeTextForBestFit = resizeTextForBestFit;
  s.resizeTextMinSize = resizeTextMinSize;
  s.resizeTextMaxSize = resizeTextMaxSize;
  s.color = color;
  s.scaleFactor = PixelsPerUnit();
  return s;
}

Text::Inputs Text::CurrentInputs() const {
  // Filled by position, so the order must follow the members of Inputs.
  return {text,
          activeFont(),
          fontSize,
          fontStyle,
          alignment,
          horizontalOverflow,
          verticalOverflow,
          lineSpacing,
          supportRichText,
          resizeTextForBestFit,
          resizeTextMinSize,
          resizeTextMaxSize,
          PixelsPerUnit(),
          GlyphAtlas::Shared().generation()};
}

bool Text::ContentChanged() {
  // Compare in place first: most frames nothing changed and no copy of the string is made.
  const Inputs& b = built_;
  // A property missing from this comparison could change without being reported, so a new input
  // belongs here, in Inputs and in CurrentInputs.
  if (b.text == text && b.font == activeFont() && b.fontSize == fontSize &&
      b.fontStyle == fontStyle && b.alignment == alignment && b.h == horizontalOverflow &&
      b.v == verticalOverflow && b.lineSpacing == lineSpacing && b.rich == supportRichText &&
      b.bestFit == resizeTextForBestFit && b.minSize == resizeTextMinSize &&
      b.maxSize == resizeTextMaxSize && b.scale == PixelsPerUnit() &&
      b.atlasGeneration == GlyphAtlas::Shared().generation())
    return false;
  built_ = CurrentInputs();
  return true;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  Rect r = rectTransform()->rect();
  uint64_t generation = GlyphAtlas::Shared().generation();
  layout_ = LayoutText(runs().runs, Settings(), r);
  // Laying out may have grown the atlas and moved every glyph's texture coordinates.
  if (GlyphAtlas::Shared().generation() != generation) {
    layout_ = LayoutText(runs().runs, Settings(), r);
    // Without this, the next ContentChanged would take the growth caused by this very build for a
    // change and report it again.
    built_.atlasGeneration = GlyphAtlas::Shared().generation();
  }
  for (const GlyphQuad& q : layout_.quads) {
    Vector2 min = q.min, max = q.max;
    // Italics are a shear: only the top corners move right, by a fifth of the quad's height, so a
    // quad 20 high leans by 4.
    float slant = q.italic ? (max.y - min.y) * 0.2f : 0;
    UIVertex quad[4] = {{{min.x, min.y, 0}, q.color, {q.uvMin.x, q.uvMin.y}},
                        {{min.x + slant, max.y, 0}, q.color, {q.uvMin.x, q.uvMax.y}},
                        {{max.x + slant, max.y, 0}, q.color, {q.uvMax.x, q.uvMax.y}},
                        {{max.x, min.y, 0}, q.color, {q.uvMax.x, q.uvMin.y}}};
    vh.AddUIVertexQuad(quad);
  }
}

float Text::preferredWidth() const { return PreferredTextWidth(runs().runs, Settings()); }

float Text::preferredHeight() const {
  // Wraps at the rectangle's current width, so the width has to be settled before the height is
  // asked for.
  return PreferredTextHeight(runs().runs, Settings(), rectTransform()->rect().width);
}

}  // namespace engine
