#pragma once
// The glyph atlas: one 8-bit coverage texture holding every glyph text has drawn, packed in
// shelves. It starts small and doubles its height when full; at its largest it starts over
// empty. Either change bumps `generation`, and texts rebuild their meshes (their texture
// coordinates moved). `version` counts every change of the pixels, for the upload to the GPU.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/types.h"

namespace engine {

class FontFace;

class GlyphAtlas {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kStartHeight = 256;
  static constexpr int kMaxHeight = 4096;

  struct Glyph {
    // In atlas pixels; w or h 0 for an empty glyph.
    int x = 0, y = 0, w = 0, h = 0;
    // Offset of the bitmap's top-left corner from the pen on the baseline, pixels, y down.
    int xOffset = 0, yOffset = 0;
    float advance = 0;  // pixels
  };

  // The process's atlas.
  static GlyphAtlas& Shared();

  // A glyph of a face at a pixel size, rasterised on first use. A null face gives a box of the
  // size's proportions (the missing-character mark).
  const Glyph& Get(const FontFace* face, int glyph, int pixelSize);

  int width() const { return kWidth; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  uint64_t generation() const { return generation_; }
  uint64_t version() const { return version_; }
  int glyphCount() const { return static_cast<int>(glyphs_.size()); }
  // Empties the atlas (a new generation).
  void Clear();

 private:
  GlyphAtlas();
  bool Place(int w, int h, int& x, int& y);
  void Blit(const std::vector<uint8_t>& bitmap, int w, int h, int x, int y);

  std::vector<uint8_t> pixels_;
  int height_ = kStartHeight;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  uint64_t generation_ = 1;
  uint64_t version_ = 1;
};

}  // namespace engine
