#pragma once
// Fonts: TrueType faces read with stb_truetype from the fonts the system has installed. A Font
// is a regular face, an optional bold face and fallback faces tried in order for characters
// the main face lacks (the CJK face for the game's Chinese texts). A face whose file is missing
// logs one line; characters no face has draw as boxes, never crash.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/scriptable_object.h"

namespace engine {

class FontFace {
 public:
  // Reads the file (a .ttf, or face `index` of a .ttc); null with one log line when it cannot.
  static std::shared_ptr<FontFace> Load(const std::string& path, int index = 0);
  // The installed file named `fileName` under the system font folders, or "" when absent.
  static std::string FindInstalled(const std::string& fileName);

  ~FontFace();
  // 0 when the face has no glyph for the character.
  int GlyphIndex(uint32_t codepoint) const;
  // Metrics at a pixel size (the em square mapped to `pixels`), in pixels, y up.
  float Scale(float pixels) const;
  float ascent(float pixels) const { return ascent_ * Scale(pixels); }
  float descent(float pixels) const { return descent_ * Scale(pixels); }  // negative
  float lineGap(float pixels) const { return lineGap_ * Scale(pixels); }
  float Advance(int glyph, float pixels) const;
  // Renders a glyph into an 8-bit coverage bitmap; false for an empty glyph (a space).
  bool Rasterize(int glyph, float pixels, std::vector<uint8_t>& bitmap, int& width, int& height,
                 int& xOffset, int& yOffset) const;
  int id() const { return id_; }
  const std::string& path() const { return path_; }

 private:
  FontFace() = default;
  struct Info;
  std::unique_ptr<Info> info_;
  std::vector<unsigned char> data_;
  std::string path_;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
  int id_ = 0;
};

enum class FontStyle : int { Normal, Bold, Italic, BoldAndItalic };

class Font : public ScriptableObject {
  ENGINE_ASSET(Font)

 public:
  // The game's font: DejaVu Sans (bold from DejaVu Sans Bold) with WenQuanYi Micro Hei behind
  // it; built on first use and kept for the process.
  static Font* Default();
  // A font from installed files by name ("DejaVuSans.ttf"); missing files log once each.
  static std::unique_ptr<Font> FromInstalled(std::string name, const std::string& regular,
                                             const std::string& bold,
                                             const std::vector<std::string>& fallbacks);

  struct GlyphRef {
    const FontFace* face = nullptr;  // null: no face has it (drawn as a box)
    int glyph = 0;
  };
  // The face and glyph that draw a character in a style.
  GlyphRef Find(uint32_t codepoint, bool bold) const;
  // The face whose line metrics lay out lines (regular, else the first face there is).
  const FontFace* metricsFace() const;
  bool hasFaces() const { return metricsFace() != nullptr; }

  std::shared_ptr<FontFace> regular;
  std::shared_ptr<FontFace> bold;
  std::vector<std::shared_ptr<FontFace>> fallbacks;
};

}  // namespace engine
