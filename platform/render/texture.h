#pragma once
// Textures: the common base, 2D textures with their RGBA8 pixels kept on the CPU side, and cube
// maps (sky and reflection). Render textures are in render_texture.h.
//
// Colour textures are sRGB-encoded (see render_types.h); a texture made `linear` is sampled raw
// (masks, noise, data). Pixels are stored bottom row first, as the GPU addresses them.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gpu_resource.h"
#include "platform/render/render_types.h"

namespace engine {

enum class TextureKind { Texture2D, Cubemap, RenderTexture };

class Texture : public RenderAsset {
 public:
  virtual TextureKind kind() const = 0;
  int width() const { return width_; }
  int height() const { return height_; }
  Vector2 texelSize() const { return {1.0f / width_, 1.0f / height_}; }

  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  int anisoLevel = 1;

 protected:
  int width_ = 1;
  int height_ = 1;
};

class Texture2D : public Texture {
 public:
  // size is clamped to at least 1 x 1 (with a log line for a non-positive one); pixels start
  // opaque white.
  Texture2D(int width, int height, bool linear = false);
  TextureKind kind() const override { return TextureKind::Texture2D; }

  static std::shared_ptr<Texture2D> Create(int width, int height, bool linear = false) {
    return std::make_shared<Texture2D>(width, height, linear);
  }
  // Shared 4 x 4 textures.
  static const std::shared_ptr<Texture2D>& whiteTexture();
  static const std::shared_ptr<Texture2D>& blackTexture();
  // White with alpha 0: a mask that covers nothing.
  static const std::shared_ptr<Texture2D>& clearTexture();
  // Magenta: what a texture that failed to load shows.
  static const std::shared_ptr<Texture2D>& errorTexture();

  bool linear() const { return linear_; }

  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
  // Bilinear read at normalised coordinates (wrapping per wrapMode).
  Color GetPixelBilinear(float u, float v) const;
  void SetPixel(int x, int y, const Color& c);
  void SetPixel32(int x, int y, Color32 c);
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  std::vector<Color> GetPixels() const;
  // Sizes must match width * height; a mismatch logs and changes nothing.
  bool SetPixels32(const std::vector<Color32>& pixels);
  bool SetPixels(const std::vector<Color>& pixels);
  void Fill(const Color& c);
  // Sends the CPU pixels to the GPU on the next draw.
  void Apply() { Touch(); }
  // New size, pixels reset to white.
  void Reinitialize(int width, int height);

  // Decodes PNG (or any format stb_image reads) into this texture, resizing it. A file that does
  // not decode logs one line, leaves a magenta 4 x 4 texture and returns false.
  bool LoadImage(const std::vector<uint8_t>& bytes);
  static std::shared_ptr<Texture2D> LoadFromFile(const std::string& path, bool linear = false);
  // PNG bytes of the pixels (top row first in the file, as viewers expect).
  std::vector<uint8_t> EncodeToPNG() const;
  bool SaveToPNG(const std::string& path) const;

  // Copies a rectangle of the active render target (RenderTexture::active, or the frame) into
  // this texture at (destX, destY). Pixels come from the backend; the headless backend gives the
  // target's last clear colour.
  void ReadPixels(const RectInt& source, int destX, int destY);

 private:
  void SetError();
  bool linear_ = false;
  std::vector<Color32> pixels_;
};

// Six square faces in the order +X, -X, +Y, -Y, +Z, -Z.
class Cubemap : public Texture {
 public:
  enum Face { PositiveX = 0, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };
  explicit Cubemap(int size);
  TextureKind kind() const override { return TextureKind::Cubemap; }
  static std::shared_ptr<Cubemap> Create(int size) { return std::make_shared<Cubemap>(size); }

  Color32 GetPixel32(Face face, int x, int y) const;
  void SetPixel(Face face, int x, int y, const Color& c);
  void FillFace(Face face, const Color& c);
  const std::vector<Color32>& face(Face f) const { return faces_[f]; }
  void Apply() { Touch(); }

 private:
  std::vector<Color32> faces_[6];
};

// PNG helpers shared by textures and the screenshot path. Rows are bottom first in `pixels`.
std::vector<uint8_t> EncodePNG(int width, int height, const std::vector<Color32>& pixels);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace engine
