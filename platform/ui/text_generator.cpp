/*
 * Turns styled runs into positioned glyph quads. Shape gives the characters their glyphs, sizes
 * and advances, BreakLines cuts them into lines, and LayoutAt measures the lines, aligns the block
 * and places the quads. LayoutText runs LayoutAt once, or repeatedly while it searches for a
 * best-fit size; the preferred-size functions run it unbounded and read one measurement. Glyph
 * bitmaps are measured in pixels and positions in units, so glyph measures are divided by the
 * scale factor on the way.
 */
#include "platform/ui/text_generator.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/glyph_atlas.h"

namespace engine {
namespace {

struct Char {
  char32_t cp;
  Color color;
  bool bold, italic;
  float size;  // units
  GlyphAtlas::Glyph glyph;
  float pixels;   // rasterised size
  float advance;  // units
};

struct Metrics {
  float ascent, descent, gap;  // units; descent negative
};

Metrics LineMetrics(const Font* font, float size) {
  const FontFace* face = font ? font->metricsFace() : nullptr;
  // Without a face the line is still as high as the size: at 20 the ascent is 16 and the descent
  // -4.
  if (!face) return {size * 0.8f, -size * 0.2f, 0};
  return {face->ascent(size), face->descent(size), face->lineGap(size)};
}

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x3000 && c <= 0x303F);
}

// U+3000 is a space here and also falls in IsCjk's ranges; as a space it never triggers a wrap,
// but a line may break after it.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

std::vector<Char> Shape(const std::vector<TextRun>& runs, const TextSettings& s, int fontSize) {
  std::vector<Char> out;
  float scale = s.scaleFactor > 0 ? s.scaleFactor : 1;
  bool baseBold = s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic;
  bool baseItalic = s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic;
  GlyphAtlas& atlas = GlyphAtlas::Shared();
  for (const TextRun& run : runs) {
    float size = static_cast<float>(run.size > 0 ? run.size : fontSize);
    // Best fit shrinks or grows a run's own size in proportion: a run of 28 in a text of 14, tried
    // at 7, is shaped at 14.
    if (s.resizeTextForBestFit && run.size > 0) size = run.size * fontSize / float(s.fontSize);
    int pixels = std::max(1, static_cast<int>(std::lround(size * scale)));
    // A run's colour replaces the text's, but the text's alpha still multiplies in, so fading the
    // text fades coloured runs too.
    Color color = run.hasColor
                      ? Color(run.color.r, run.color.g, run.color.b, run.color.a * s.color.a)
                      : s.color;
    bool bold = baseBold || run.bold;
    for (char32_t cp : run.text) {
      Char c{cp, color, bold, baseItalic || run.italic, size, {}, float(pixels), 0};
      // Line ends stay in the list without a glyph, because BreakLines needs to see them.
      if (cp == U'\n' || cp == U'\r') {
        out.push_back(c);
        continue;
      }
      Font::GlyphRef ref = s.font ? s.font->Find(cp, bold) : Font::GlyphRef{};
      // A tab borrows the space glyph and advances four times as far.
      if (cp == U'\t') ref = s.font ? s.font->Find(U' ', bold) : Font::GlyphRef{};
      c.glyph = atlas.Get(ref.face, ref.glyph, pixels);
      c.advance = c.glyph.advance / scale * (cp == U'\t' ? 4 : 1);
      out.push_back(c);
    }
  }
  return out;
}

struct Broken {
  int begin, end;  // chars [begin, end) drawn on the line
  float width;
};

// Returns half-open ranges that leave the newline itself out. Empty text gives no lines, while a
// trailing newline gives an empty last one: "a\n" becomes [0,1) and [2,2).
std::vector<Broken> BreakLines(const std::vector<Char>& chars, bool wrap, float maxWidth) {
  std::vector<Broken> lines;
  int n = static_cast<int>(chars.size());
  if (n == 0) return lines;
  int start = 0;
  float width = 0;
  int lastBreak = -1;  // first char of the next line if we break at the last opportunity
  auto trimmed = [&](int b, int e) {
    float w = 0, wTrim = 0;
    for (int i = b; i < e; ++i) {
      w += chars[i].advance;
      if (!IsSpace(chars[i].cp)) wTrim = w;
    }
    return wTrim;
  };
  for (int i = 0; i < n; ++i) {
    char32_t cp = chars[i].cp;
    if (cp == U'\n') {
      lines.push_back({start, i, trimmed(start, i)});
      start = i + 1;
      width = 0;
      lastBreak = -1;
      continue;
    }
    if (cp == U'\r') continue;
    float adv = chars[i].advance;
    // Spaces may run past the edge without wrapping. Requiring i > start keeps at least one
    // character on a line, even one wider than maxWidth, and the small margin absorbs float
    // rounding.
    if (wrap && i > start && !IsSpace(cp) && width + adv > maxWidth + 1e-3f) {
      // A CJK character may always start a line; otherwise break after the last space.
      int cut = IsCjk(cp) ? i : (lastBreak > start ? lastBreak : i);
      lines.push_back({start, cut, trimmed(start, cut)});
      start = cut;
      while (start < n && IsSpace(chars[start].cp)) ++start;
      width = 0;
      // Measures again what was carried to the new line. The skip over spaces can't pass i, since
      // character i is not a space.
      for (int k = start; k < i; ++k) width += chars[k].advance;
      lastBreak = -1;
    }
    width += adv;
    if (IsSpace(cp) || IsCjk(cp)) lastBreak = i + 1;
  }
  lines.push_back({start, n, trimmed(start, n)});
  return lines;
}

TextLayout LayoutAt(const std::vector<TextRun>& runs, const TextSettings& s, const Rect& rect,
                    int fontSize, bool wrapOverride, bool bounded) {
  TextLayout layout;
  layout.fontSizeUsed = fontSize;
  std::vector<Char> chars = Shape(runs, s, fontSize);
  bool wrap = wrapOverride && s.horizontalOverflow == HorizontalWrapMode::Wrap;
  std::vector<Broken> broken = BreakLines(chars, wrap, rect.width);

  // Line heights from the largest size on each line.
  std::vector<Metrics> metrics;
  for (const Broken& b : broken) {
    // Starting from the base size gives an empty line its height and stops a smaller run from
    // lowering its line.
    float size = static_cast<float>(fontSize);
    for (int i = b.begin; i < b.end; ++i) size = std::max(size, chars[i].size);
    metrics.push_back(LineMetrics(s.font, size));
  }
  float spacing = s.lineSpacing;
  float total = 0;
  for (size_t i = 0; i < metrics.size(); ++i) {
    const Metrics& m = metrics[i];
    // Gap and spacing apply from the second line on: three lines of height 20 with no gap and a
    // spacing of 1.5 total 20 + 30 + 30 = 80.
    total += i == 0 ? m.ascent - m.descent : (m.ascent - m.descent + m.gap) * spacing;
  }
  layout.height = total;
  float ax = AnchorX(s.alignment), ay = AnchorY(s.alignment);
  float top = rect.yMin() + total + (rect.height - total) * ay;
  // Read after Shape, which may have grown the atlas; an earlier height would scale the v
  // coordinates wrongly.
  float atlasW = GlyphAtlas::kWidth, atlasH = static_cast<float>(GlyphAtlas::Shared().height());
  float scale = s.scaleFactor > 0 ? s.scaleFactor : 1;

  float baseline = top;
  for (size_t li = 0; li < broken.size(); ++li) {
    const Metrics& m = metrics[li];
    baseline -= li == 0 ? m.ascent : (m.ascent - m.descent + m.gap) * spacing;
    float lineBottom = baseline + m.descent;
    // The first line is kept even when it is too tall, so truncation never leaves non-empty text
    // without a line.
    if (bounded && s.verticalOverflow == VerticalWrapMode::Truncate && li > 0 &&
        lineBottom < rect.yMin() - 0.5f) {
      layout.truncated = true;
      break;
    }
    const Broken& b = broken[li];
    TextLine line;
    line.firstQuad = static_cast<int>(layout.quads.size());
    line.width = b.width;
    line.baseline = baseline;
    line.height = m.ascent - m.descent;
    layout.width = std::max(layout.width, b.width);
    float pen = rect.xMin() + (rect.width - b.width) * ax;
    for (int i = b.begin; i < b.end; ++i) {
      const Char& c = chars[i];
      if (c.cp == U'\n' || c.cp == U'\r') continue;
      const GlyphAtlas::Glyph& g = c.glyph;
      if (g.w > 0 && g.h > 0) {
        GlyphQuad q;
        // Offsets count downwards from the baseline: at scale 1, a yOffset of -10 with a height of
        // 12 spans from 10 above the baseline to 2 below.
        q.min = {pen + g.xOffset / scale, baseline - (g.yOffset + g.h) / scale};
        q.max = {pen + (g.xOffset + g.w) / scale, baseline - g.yOffset / scale};
        // Bitmap rows run top-down, so the quad's top takes the glyph's first row.
        q.uvMin = {g.x / atlasW, (g.y + g.h) / atlasH};
        q.uvMax = {(g.x + g.w) / atlasW, g.y / atlasH};
        q.color = c.color;
        q.character = c.cp;
        q.italic = c.italic;
        layout.quads.push_back(q);
      }
      pen += c.advance;
    }
    line.quadCount = static_cast<int>(layout.quads.size()) - line.firstQuad;
    layout.lines.push_back(line);
  }
  return layout;
}

bool Fits(const TextLayout& l, const Rect& rect, const TextSettings& s) {
  if (l.truncated || l.height > rect.height + 0.5f) return false;
  // Width is tested only when lines don't wrap, since wrapping already breaks them to the
  // rectangle's width.
  if (s.horizontalOverflow == HorizontalWrapMode::Overflow && l.width > rect.width + 0.5f)
    return false;
  return true;
}

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextSettings& s, const Rect& rect) {
  if (!s.resizeTextForBestFit) return LayoutAt(runs, s, rect, s.fontSize, true, true);
  int lo = std::max(1, s.resizeTextMinSize), hi = std::max(lo, s.resizeTextMaxSize);
  // Trial layouts place all the lines, so a size is judged on the whole text and not on what
  // truncation leaves.
  TextSettings unbounded = s;
  unbounded.verticalOverflow = VerticalWrapMode::Overflow;
  // Largest size that fits, by bisection; the smallest size when none does.
  while (lo < hi) {
    // Rounds up so the range shrinks at each step: with lo 10 and hi 11, rounding down would try
    // 10 again and again.
    int mid = (lo + hi + 1) / 2;
    if (Fits(LayoutAt(runs, unbounded, rect, mid, true, true), rect, s))
      lo = mid;
    else
      hi = mid - 1;
  }
  return LayoutAt(runs, s, rect, lo, true, true);
}

float PreferredTextWidth(const std::vector<TextRun>& runs, const TextSettings& s) {
  // Unbounded because the rectangle has no height: truncation could stop after the first line and
  // leave wider ones unmeasured.
  return LayoutAt(runs, s, Rect(0, 0, 0, 0), s.fontSize, false, false).width;
}

float PreferredTextHeight(const std::vector<TextRun>& runs, const TextSettings& s, float width) {
  return LayoutAt(runs, s, Rect(0, 0, width, 0), s.fontSize, true, false).height;
}

}  // namespace engine
