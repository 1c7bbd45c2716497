/*
 * Finds installed font files, loads them through stb_truetype and picks the face that draws a
 * character. Font::FromInstalled builds a Font by passing each file name through FindInstalled and
 * then Load; a face that fails stays null or is left out. Find then chooses a face and glyph,
 * which the caller measures and rasterises through that FontFace.
 */
#include "platform/ui/font.h"

#include <stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace engine {
namespace {

// Searched in this order, so the narrow folders come before the broad ones that contain them.
const char* const kFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/wqy",
    "/usr/share/fonts/truetype",        "/usr/share/fonts",
    "/usr/local/share/fonts",
};

// Ids start at 1 and are not reused, which leaves 0 free for "no face" in the glyph atlas keys.
int NextFaceId() {
  static int next = 1;
  return next++;
}

}  // namespace

struct FontFace::Info {
  stbtt_fontinfo font;
};

// Defined here because deleting info_ needs the complete Info type, which the header only
// declares.
FontFace::~FontFace() = default;

std::string FontFace::FindInstalled(const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* folder : kFontFolders) {
    fs::path direct = fs::path(folder) / fileName;
    if (fs::is_regular_file(direct, ec)) return direct.string();
  }
  // Only when no folder holds the file directly are the trees walked. The error_code overloads
  // keep an unreadable folder from throwing; an error ends the walk of that folder and the next
  // one is tried.
  for (const char* folder : kFontFolders) {
    if (!fs::is_directory(folder, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename() == fileName) return it->path().string();
  }
  return {};
}

std::shared_ptr<FontFace> FontFace::Load(const std::string& path, int index) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Warning("Font file not found: " + path + "; its characters draw as boxes");
    return nullptr;
  }
  std::shared_ptr<FontFace> face(new FontFace);
  // stb_truetype keeps a pointer into this buffer instead of copying it, so data_ must not be
  // resized or replaced while info_ is in use.
  face->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  face->info_ = std::make_unique<Info>();
  int offset = stbtt_GetFontOffsetForIndex(face->data_.data(), index);
  if (offset < 0 || !stbtt_InitFont(&face->info_->font, face->data_.data(), offset)) {
    Log::Warning("Font file unreadable: " + path + "; its characters draw as boxes");
    return nullptr;
  }
  // These are in font units; the header's accessors scale them to pixels.
  stbtt_GetFontVMetrics(&face->info_->font, &face->ascent_, &face->descent_, &face->lineGap_);
  face->path_ = path;
  face->id_ = NextFaceId();
  return face;
}

int FontFace::GlyphIndex(uint32_t codepoint) const {
  return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
}

float FontFace::Scale(float pixels) const {
  // For a face with 2048 units to the em, 16 pixels gives 1/128, so an advance of 1024 units
  // becomes 8 pixels.
  return stbtt_ScaleForMappingEmToPixels(&info_->font, pixels);
}

float FontFace::Advance(int glyph, float pixels) const {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
  return advance * Scale(pixels);
}

bool FontFace::Rasterize(int glyph, float pixels, std::vector<uint8_t>& bitmap, int& width,
                         int& height, int& xOffset, int& yOffset) const {
  float s = Scale(pixels);
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&info_->font, glyph, s, s, &x0, &y0, &x1, &y1);
  width = x1 - x0;
  height = y1 - y0;
  // The box is relative to the pen on the baseline, y down: corners (1, -9) and (7, 0) give a 6 by
  // 9 bitmap at offset (1, -9). The sizes and offsets are written even when the result is false,
  // but the bitmap is then left as it was.
  xOffset = x0;
  yOffset = y0;
  if (width <= 0 || height <= 0) return false;
  bitmap.assign(static_cast<size_t>(width) * height, 0);
  stbtt_MakeGlyphBitmap(&info_->font, bitmap.data(), width, height, width, s, s, glyph);
  return true;
}

std::unique_ptr<Font> Font::FromInstalled(std::string fontName, const std::string& regularFile,
                                          const std::string& boldFile,
                                          const std::vector<std::string>& fallbackFiles) {
  auto font = std::make_unique<Font>();
  font->name = std::move(fontName);
  auto load = [](const std::string& file) -> std::shared_ptr<FontFace> {
    // An empty name means the face is not wanted, so nothing is logged.
    if (file.empty()) return nullptr;
    std::string path = FontFace::FindInstalled(file);
    if (path.empty()) {
      Log::Warning("Font not installed: " + file + "; its characters draw as boxes");
      return nullptr;
    }
    return FontFace::Load(path);
  };
  font->regular = load(regularFile);
  font->bold = load(boldFile);
  // Failed fallbacks are dropped, so the list holds no null; Find relies on this and does not
  // check.
  for (const std::string& f : fallbackFiles)
    if (auto face = load(f)) font->fallbacks.push_back(face);
  return font;
}

Font* Font::Default() {
  static std::unique_ptr<Font> font =
      FromInstalled("DejaVu Sans", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", {"wqy-microhei.ttc"});
  return font.get();
}

Font::GlyphRef Font::Find(uint32_t codepoint, bool wantBold) const {
  const FontFace* first = wantBold && bold ? bold.get() : regular.get();
  if (!first) first = bold ? bold.get() : regular.get();
  // Glyph index 0 means the face lacks the character, so it counts as a miss and the search goes
  // on.
  if (first)
    if (int g = first->GlyphIndex(codepoint)) return {first, g};
  for (const auto& f : fallbacks)
    if (int g = f->GlyphIndex(codepoint)) return {f.get(), g};
  return {};
}

// Takes no style, so bold and fallback characters share the line height of the same face.
const FontFace* Font::metricsFace() const {
  if (regular) return regular.get();
  if (bold) return bold.get();
  return fallbacks.empty() ? nullptr : fallbacks.front().get();
}

}  // namespace engine
