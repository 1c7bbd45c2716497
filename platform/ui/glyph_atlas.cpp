/*
 * Caches rasterised glyphs in one growing bitmap. Get looks a glyph up by face, glyph and size; on
 * a miss it rasterises it, has Place reserve a spot on the current shelf, and lets Blit copy the
 * pixels in.
 */
#include "platform/ui/glyph_atlas.h"

#include <algorithm>

#include "platform/ui/font.h"

namespace engine {
namespace {

constexpr int kPadding = 1;

uint64_t Key(const FontFace* face, int glyph, int size) {
  uint64_t faceId = face ? static_cast<uint64_t>(face->id()) : 0;
  // Size fills bits 0 to 11, the glyph bits 12 to 43 and the face id the bits from 44. Get clamps
  // the size to 4095 so that it fits its 12 bits.
  return (faceId << 44) ^ (static_cast<uint64_t>(static_cast<uint32_t>(glyph)) << 12) ^
         static_cast<uint64_t>(size & 0xFFF);
}

// A hollow box, the mark of a character no font has.
void BoxBitmap(int pixelSize, std::vector<uint8_t>& bitmap, int& w, int& h) {
  w = std::max(3, pixelSize / 2);
  h = std::max(3, pixelSize * 7 / 10);
  int line = std::max(1, pixelSize / 16);
  bitmap.assign(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x < line || y < line || x >= w - line || y >= h - line) bitmap[y * w + x] = 255;
}

}  // namespace

GlyphAtlas& GlyphAtlas::Shared() {
  static GlyphAtlas* atlas = new GlyphAtlas;  // lives for the process, as the fonts do
  return *atlas;
}

GlyphAtlas::GlyphAtlas() { pixels_.assign(static_cast<size_t>(kWidth) * height_, 0); }

void GlyphAtlas::Clear() {
  glyphs_.clear();
  height_ = kStartHeight;
  pixels_.assign(static_cast<size_t>(kWidth) * height_, 0);
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  ++generation_;
  ++version_;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  int pw = w + kPadding, ph = h + kPadding;
  if (pw > kWidth) return false;
  // With shelfX_ at 1018, a glyph 10 wide needs 11 with padding and would reach 1029, past 1024,
  // so a new shelf starts below the tallest glyph of this one.
  if (shelfX_ + pw > kWidth) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  while (shelfY_ + ph > height_) {
    if (height_ >= kMaxHeight) return false;
    height_ *= 2;
    // The width is fixed, so existing rows keep their place; only coordinates divided by the
    // height change, hence the new generation.
    pixels_.resize(static_cast<size_t>(kWidth) * height_, 0);
    ++generation_;
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += pw;
  shelfHeight_ = std::max(shelfHeight_, ph);
  return true;
}

void GlyphAtlas::Blit(const std::vector<uint8_t>& bitmap, int w, int h, int x, int y) {
  for (int row = 0; row < h; ++row)
    std::copy_n(bitmap.begin() + static_cast<size_t>(row) * w, w,
                pixels_.begin() + static_cast<size_t>(y + row) * kWidth + x);
  ++version_;
}

// The reference holds until the atlas is cleared, which a later Get may do, so copy the glyph if
// it is needed beyond that.
const GlyphAtlas::Glyph& GlyphAtlas::Get(const FontFace* face, int glyph, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 4095);
  uint64_t key = Key(face, glyph, pixelSize);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;

  Glyph g;
  std::vector<uint8_t> bitmap;
  bool drawn;
  if (face) {
    g.advance = face->Advance(glyph, static_cast<float>(pixelSize));
    drawn = face->Rasterize(glyph, static_cast<float>(pixelSize), bitmap, g.w, g.h, g.xOffset,
                            g.yOffset);
  } else {
    BoxBitmap(pixelSize, bitmap, g.w, g.h);
    g.xOffset = std::max(1, pixelSize / 16);
    // Stands the box on the baseline. At size 32 the side margins are 2 and the advance is 16 + 2
    // * 2 = 20.
    g.yOffset = -g.h;
    g.advance = static_cast<float>(g.w + 2 * g.xOffset);
    drawn = true;
  }
  if (drawn) {
    int x, y;
    if (!Place(g.w, g.h, x, y)) {
      // Full at its largest: start over; texts rebuild and bring back what they use.
      Clear();
      if (!Place(g.w, g.h, x, y)) {
        // Too big even for an empty atlas: it is stored as empty with its advance, so the next
        // request is a cache hit and does not clear the atlas again.
        g.w = g.h = 0;
        return glyphs_[key] = g;
      }
    }
    g.x = x;
    g.y = y;
    Blit(bitmap, g.w, g.h, x, y);
  } else {
    g.w = g.h = 0;
  }
  return glyphs_[key] = g;
}

}  // namespace engine
