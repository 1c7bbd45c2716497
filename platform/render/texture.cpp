/*
 * Holds texture pixels in memory as 8-bit RGBA, and loads, samples, edits and saves them. Rows are
 * stored bottom first, so LoadImage and EncodePNG each flip them to match the top-first order of
 * image files. Reinitialize sets the size and the pixel buffer together, which keeps the buffer at
 * width times height, the size that all the index arithmetic relies on. It is also the one place
 * here that calls Touch; the pixel writers change only the pixels. Failed loads leave a magenta
 * texture behind instead of a null pointer.
 */
#include "platform/render/texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"
#include "platform/render/graphics.h"

namespace engine {
namespace {

int ClampSize(int v, const char* what) {
  if (v >= 1) return v;
  Log::Error(std::string(what) + " of size " + std::to_string(v) + " clamped to 1");
  return 1;
}

std::shared_ptr<Texture2D> SolidTexture(const Color& c, const char* name) {
  auto t = Texture2D::Create(4, 4);
  t->name = name;
  t->Fill(c);
  return t;
}

int Wrap(int i, int n, TextureWrapMode mode) {
  if (mode == TextureWrapMode::Clamp) return std::clamp(i, 0, n - 1);
  // The remainder of a negative number is negative in C++, so n is added before the second
  // remainder: for n = 4, -1 gives -1, then 3.
  int m = ((i % n) + n) % n;
  if (mode == TextureWrapMode::Mirror && ((i < 0 ? -i - 1 : i) / n) % 2 == 1) m = n - 1 - m;
  return m;
}

}  // namespace

Texture2D::Texture2D(int width, int height, bool linear) : linear_(linear) {
  Reinitialize(width, height);
}

void Texture2D::Reinitialize(int width, int height) {
  width_ = ClampSize(width, "Texture2D width");
  height_ = ClampSize(height, "Texture2D height");
  // The old pixels are discarded, not rescaled, and everything starts out opaque white.
  pixels_.assign(static_cast<size_t>(width_) * height_, Color32{255, 255, 255, 255});
  Touch();
}

// Made on first use and then shared by all callers, as are the three below; writing to the
// returned texture changes it for everyone.
const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
  static auto t = SolidTexture(Color::white(), "white");
  return t;
}
const std::shared_ptr<Texture2D>& Texture2D::clearTexture() {
  // The colour under the zero alpha is white, so a shader that ignores alpha reads white here.
  static auto t = SolidTexture(Color(1, 1, 1, 0), "clear");
  return t;
}

const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
  static auto t = SolidTexture(Color::black(), "black");
  return t;
}
const std::shared_ptr<Texture2D>& Texture2D::errorTexture() {
  static auto t = SolidTexture(Color::magenta(), "error");
  return t;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  x = Wrap(x, width_, wrapMode);
  y = Wrap(y, height_, wrapMode);
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Texel centres sit at half steps. With width 4, u = 0.5 gives fx = 1.5, which is halfway
  // between texels 1 and 2.
  float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
  // A plain cast rounds toward zero: at u = 0, fx is -0.5 and would give texel 0 with a negative
  // blend factor. The floor gives -1 and a factor of 0.5, and GetPixel applies the wrap mode to
  // the -1.
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return Color::LerpUnclamped(a, b, ty);
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
  // Writes outside the texture are dropped and not wrapped as reads are. ReadPixels relies on this
  // to clip a block that hangs over the edge.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
}
void Texture2D::SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::FromColor(c)); }

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  out.reserve(pixels_.size());
  for (Color32 p : pixels_) out.push_back(p.ToColor());
  return out;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  // A wrong count is refused and the texture keeps its pixels, since a buffer of another length
  // would break the indexing by width and height.
  if (pixels.size() != pixels_.size()) {
    Log::Error("Texture2D.SetPixels: " + std::to_string(pixels.size()) + " pixels for a " +
               std::to_string(width_) + " x " + std::to_string(height_) + " texture");
    return false;
  }
  pixels_ = pixels;
  return true;
}

bool Texture2D::SetPixels(const std::vector<Color>& pixels) {
  std::vector<Color32> p;
  p.reserve(pixels.size());
  for (const Color& c : pixels) p.push_back(Color32::FromColor(c));
  return SetPixels32(p);
}

void Texture2D::Fill(const Color& c) {
  std::fill(pixels_.begin(), pixels_.end(), Color32::FromColor(c));
}

void Texture2D::SetError() {
  Reinitialize(4, 4);
  Fill(Color::magenta());
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes) {
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, so the copy below can step
  // by 4 bytes; n receives the file's own channel count and is not used.
  stbi_uc* data = bytes.empty() ? nullptr
                                : stbi_load_from_memory(
                                      bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!data) {
    Log::Error("Texture '" + name + "' does not decode: " +
               (bytes.empty() ? std::string("no data") : std::string(stbi_failure_reason())));
    SetError();
    return false;
  }
  Reinitialize(w, h);
  // Files are top row first; ours bottom first.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // For h = 3, our row 0 comes from file row 2 and our row 2 from file row 0.
      const stbi_uc* p = data + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
      pixels_[static_cast<size_t>(y) * w + x] = {p[0], p[1], p[2], p[3]};
    }
  // The decoder owns its buffer until this call, so it has to come after the copy and on each path
  // that got data.
  stbi_image_free(data);
  return true;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path, bool linear) {
  auto t = Create(4, 4, linear);
  // Set before decoding because the error message in LoadImage prints the name.
  t->name = path;
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields no bytes, so LoadImage logs "no data" and turns the
  // texture magenta; the caller still gets a texture.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  t->LoadImage(bytes);
  return t;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const { return EncodePNG(width_, height_, pixels_); }

bool Texture2D::SaveToPNG(const std::string& path) const {
  return WriteFileBytes(path, EncodeToPNG());
}

void Texture2D::ReadPixels(const RectInt& source, int destX, int destY) {
  std::vector<Color32> read;
  // When the read fails the texture is left as it was.
  if (!Graphics::ReadActiveTarget(source, read)) return;
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x)
      SetPixel32(destX + x, destY + y, read[static_cast<size_t>(y) * source.width + x]);
}

Cubemap::Cubemap(int size) {
  // Faces are square, so width_ serves as the limit and the row length for both axes below.
  width_ = height_ = ClampSize(size, "Cubemap");
  for (auto& f : faces_)
    f.assign(static_cast<size_t>(width_) * width_, Color32{255, 255, 255, 255});
}

Color32 Cubemap::GetPixel32(Face face, int x, int y) const {
  // Reads past an edge repeat the border texel of the same face; they do not cross to the
  // neighbouring one.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, width_ - 1);
  return faces_[face][static_cast<size_t>(y) * width_ + x];
}

void Cubemap::SetPixel(Face face, int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= width_) return;
  faces_[face][static_cast<size_t>(y) * width_ + x] = Color32::FromColor(c);
}

void Cubemap::FillFace(Face face, const Color& c) {
  std::fill(faces_[face].begin(), faces_[face].end(), Color32::FromColor(c));
}

std::vector<uint8_t> EncodePNG(int width, int height, const std::vector<Color32>& pixels) {
  std::vector<uint8_t> out;
  // An empty result is the failure signal: SaveToPNG hands it to WriteFileBytes, which logs it and
  // returns false.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return out;
  // Flip to top row first while writing.
  std::vector<Color32> flipped(pixels.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + static_cast<long>(y) * width, width,
                flipped.begin() + static_cast<long>(height - 1 - y) * width);
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        auto* b = static_cast<uint8_t*>(data);
        // The encoder hands over its output through this callback, so bytes are appended to what
        // is already there. The vector comes in through ctx, because a lambda passed as a C
        // function pointer cannot capture.
        v->insert(v->end(), b, b + size);
      },
      &out, width, height, 4, flipped.data(), width * 4);
  return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    Log::Error("Nothing to write to " + path);
    return false;
  }
  std::string tmp = path + ".tmp";
  {
    // The inner block ends the stream's life, which closes the file before the rename below.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // One check covers both a failed open and a failed write, as a stream that did not open also
    // fails the write. Whatever was at path is untouched at this point.
    if (!out) {
      Log::Error("Cannot write " + path);
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("Cannot write " + path);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
