/*
 * Cuts pictures out of textures and hands them out by name. Create settles the texture size,
 * rectangle and border once, and uv() later divides by that stored size. The atlas owns its
 * sprites, so the raw pointers it returns live no longer than their entries.
 */
#include "platform/ui/sprite.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::Create(std::string name, std::shared_ptr<Texture2D> texture,
                                       const Rect& rect, const Vector4& border,
                                       float pixelsPerUnit) {
  auto s = std::make_unique<Sprite>();
  s->name = std::move(name);
  Vector2 size =
      texture ? Vector2(static_cast<float>(texture->width()), static_cast<float>(texture->height()))
              : Vector2(rect.xMax(), rect.yMax());
  s->texture_ = std::move(texture);
  // At least 1 each way, so uv() can't divide by zero when the texture or the rectangle has no
  // extent.
  s->textureSize_ = {std::max(1.0f, size.x), std::max(1.0f, size.y)};
  s->rect_ = rect;
  s->border_ = glm::max(border, Vector4(0, 0, 0, 0));
  s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return s;
}

Vector4 Sprite::uv() const {
  return {rect_.xMin() / textureSize_.x, rect_.yMin() / textureSize_.y,
          rect_.xMax() / textureSize_.x, rect_.yMax() / textureSize_.y};
}

Sprite* SpriteAtlas::Add(std::unique_ptr<Sprite> sprite) {
  if (!sprite) return nullptr;
  Sprite* raw = sprite.get();
  // A second sprite of the same name replaces and destroys the first, which ends the life of
  // pointers handed out for it.
  sprites_[sprite->name] = std::move(sprite);
  return raw;
}

Sprite* SpriteAtlas::GetSprite(const std::string& spriteName) const {
  auto it = sprites_.find(spriteName);
  if (it != sprites_.end()) return it->second.get();
  if (std::find(reported_.begin(), reported_.end(), spriteName) == reported_.end()) {
    reported_.push_back(spriteName);
    Log::Warning("Sprite atlas " + name + " has no sprite " + spriteName + "; drawing white");
  }
  return nullptr;
}

}  // namespace engine
