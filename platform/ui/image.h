#pragma once
// Image: a sprite drawn simple (stretched or aspect-kept), nine-sliced by the sprite's border,
// or filled (horizontal, vertical, radial 90/180/360) up to fillAmount. Without a sprite it is a
// plain rectangle in its colour. RawImage draws a texture over a uv rectangle.
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace engine {

class Image : public Graphic {
  ENGINE_COMPONENT(Image)

 public:
  enum class Type : int { Simple, Sliced, Tiled, Filled };
  enum class FillMethod : int { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin values: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; Radial90
  // BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3; Radial180 and Radial360 Bottom 0, Left
  // 1 (Radial360: Right 1), Top 2, Right 3 (Radial360: Left 3).
  enum class OriginHorizontal : int { Left, Right };
  enum class OriginVertical : int { Bottom, Top };
  enum class Origin360 : int { Bottom, Right, Top, Left };

  Ref<Sprite> sprite;
  // Drawn in place of sprite while set (the sprite-swap transition of buttons).
  Ref<Sprite> overrideSprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1 (NaN reads 0).
  void SetFillAmount(float amount);

  GraphicTexture mainTexture() const override;
  // overrideSprite when set, else sprite.
  const Sprite* activeSprite() const;
  // The sprite's size in canvas units (its pixel size at 100 pixels per unit).
  void SetNativeSize();

  float preferredWidth() const override;
  float preferredHeight() const override;
  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }

  void Fields(FieldVisitor& v) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  bool ContentChanged() override;

 private:
  struct Inputs {
    const Sprite* sprite = nullptr;
    Type type = Type::Simple;
    bool preserveAspect = false, fillCenter = true, fillClockwise = true;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool operator==(const Inputs&) const = default;
  };
  Inputs CurrentInputs() const;
  void PopulateSimple(VertexHelper& vh, const Rect& r, const Vector4& uv);
  void PopulateSliced(VertexHelper& vh, const Rect& r, const Vector4& uv);
  void PopulateFilled(VertexHelper& vh, const Rect& r, const Vector4& uv);

  float fillAmount_ = 1;
  Inputs built_;
};

class RawImage : public Graphic {
  ENGINE_COMPONENT(RawImage)

 public:
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};

  GraphicTexture mainTexture() const override { return {texture, nullptr}; }
  void Fields(FieldVisitor& v) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  bool ContentChanged() override;

 private:
  const Texture* builtTexture_ = nullptr;
  Rect builtUv_{0, 0, 1, 1};
};

}  // namespace engine
