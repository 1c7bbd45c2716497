#pragma once
// Text: a string drawn in a font at a size, aligned in its rectangle, wrapped or overflowing,
// optionally fitted (best fit shrinks the size between its limits until the text fits), with
// rich-text runs. The mesh is rebuilt when any of these or the canvas scale change.
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text_generator.h"

namespace engine {

class Text : public Graphic {
  ENGINE_COMPONENT(Text)

 public:
  std::string text;
  // Null: the game's default font.
  Font* font = nullptr;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;
  bool supportRichText = true;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  GraphicTexture mainTexture() const override;
  const Font* activeFont() const;

  // The styled runs of the current text (markup parsed, or the raw text when broken).
  RichTextResult runs() const { return ParseRichText(text, supportRichText); }
  // The text as drawn, markup removed.
  std::string plainText() const;
  // The layout of the last build.
  const TextLayout& layout() const { return layout_; }

  float preferredWidth() const override;
  float preferredHeight() const override;
  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }

  void Fields(FieldVisitor& v) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  bool ContentChanged() override;

 private:
  TextSettings Settings() const;
  float PixelsPerUnit() const;

  struct Inputs {
    std::string text;
    const Font* font = nullptr;
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode h = HorizontalWrapMode::Wrap;
    VerticalWrapMode v = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool rich = true, bestFit = false;
    int minSize = 0, maxSize = 0;
    float scale = 0;
    uint64_t atlasGeneration = 0;
    bool operator==(const Inputs&) const = default;
  };
  Inputs CurrentInputs() const;

  Inputs built_;
  TextLayout layout_;
};

}  // namespace engine
