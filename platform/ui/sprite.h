#pragma once
// A picture cut from a texture: its pixel rectangle in the texture, a border for nine-slicing
// (left, bottom, right, top, in pixels) and its size. A sprite without a texture draws as plain
// white. Sprite atlases hand sprites out by name.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/scriptable_object.h"
#include "platform/math/types.h"
#include "platform/ui/rect.h"

namespace engine {

class Texture2D;

class Sprite : public ScriptableObject {
  ENGINE_ASSET(Sprite)

 public:
  // rect in the texture's pixels (origin lower-left); without a texture, rect's own size stands
  // for the texture's.
  static std::unique_ptr<Sprite> Create(std::string name, std::shared_ptr<Texture2D> texture,
                                        const Rect& rect, const Vector4& border = {0, 0, 0, 0},
                                        float pixelsPerUnit = 100);

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  Vector2 textureSize() const { return textureSize_; }
  const Rect& rect() const { return rect_; }
  // Left, bottom, right, top.
  const Vector4& border() const { return border_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  bool hasBorder() const { return border_ != Vector4(0, 0, 0, 0); }
  // Texture coordinates of the rect: (uMin, vMin, uMax, vMax).
  Vector4 uv() const;

 private:
  std::shared_ptr<Texture2D> texture_;
  Vector2 textureSize_{1, 1};
  Rect rect_;
  Vector4 border_{0, 0, 0, 0};
  float pixelsPerUnit_ = 100;
};

class SpriteAtlas : public ScriptableObject {
  ENGINE_ASSET(SpriteAtlas)

 public:
  // The atlas keeps the sprite.
  Sprite* Add(std::unique_ptr<Sprite> sprite);
  // Null, with one log line per missing name, when the atlas has no such sprite; an image given
  // the null sprite draws white.
  Sprite* GetSprite(const std::string& name) const;
  int spriteCount() const { return static_cast<int>(sprites_.size()); }

 private:
  std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
  mutable std::vector<std::string> reported_;
};

}  // namespace engine
