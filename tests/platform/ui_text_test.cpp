#include <algorithm>

#include "platform/ui/font.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "tests/platform/ui_fixture.h"

using namespace engine;
using ui_test::UITest;

namespace {

TEST(RichText, ColoursBoldAndSizesSplitIntoRuns) {
  RichTextResult r = ParseRichText(
      "Score <color=#ff0000>+1000</color> <b>x<size=30>2</size></b><color=#00ff0080>!</color>");
  ASSERT_TRUE(r.valid);
  ASSERT_EQ(r.runs.size(), 6u);
  EXPECT_EQ(r.runs[0].text, U"Score ");
  EXPECT_FALSE(r.runs[0].hasColor);
  EXPECT_EQ(r.runs[1].text, U"+1000");
  EXPECT_EQ(r.runs[1].color, Color(1, 0, 0, 1));
  EXPECT_EQ(r.runs[2].text, U" ");
  EXPECT_FALSE(r.runs[2].hasColor);
  EXPECT_TRUE(r.runs[3].bold && r.runs[3].size == 0);
  EXPECT_TRUE(r.runs[4].bold && r.runs[4].size == 30);
  EXPECT_NEAR(r.runs[5].color.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(StripRichText("<color=#ffa500>Asset Error:</color> x"), "Asset Error: x");
}

TEST(RichText, BrokenMarkupDrawsTheRawText) {
  const char* broken[] = {"<color=#ff0000>Red",       "a</b>",
                          "<color=#zz0000>x</color>", "<b><i>x</b></i>",
                          "<size=big>x</size>",       "<color=#ff00>x</color>"};
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    RichTextResult r = ParseRichText(text);
    EXPECT_FALSE(r.valid);
    ASSERT_EQ(r.runs.size(), 1u);
    EXPECT_EQ(EncodeUtf8(r.runs[0].text), text);
  }
  // Angle brackets that are none of the tags are text, and the rest still parses.
  RichTextResult r = ParseRichText("I <3 <i>you</i> <unknown>");
  EXPECT_TRUE(r.valid);
  std::u32string all;
  for (auto& run : r.runs) all += run.text;
  EXPECT_EQ(all, U"I <3 you <unknown>");
  // Without rich text the tags are plain characters.
  EXPECT_EQ(ParseRichText("<b>x</b>", false).runs[0].text, U"<b>x</b>");
}

TEST(RichText, Utf8RoundTripsAndReplacesBadBytes) {
  EXPECT_EQ(DecodeUtf8("组合 X2"), U"组合 X2");
  EXPECT_EQ(EncodeUtf8(U"组合 X2"), "组合 X2");
  EXPECT_EQ(DecodeUtf8("a\xff"
                       "b\xe7\xbb"),
            U"a\uFFFDb\uFFFD\uFFFD");
}

TEST_F(UITest, LatinAndChineseDrawFromInstalledFacesWithoutBoxes) {
  Font* font = Font::Default();
  ASSERT_TRUE(font->hasFaces());
  EXPECT_EQ(font->Find(U'S', false).face, font->regular.get());
  EXPECT_EQ(font->Find(U'S', true).face, font->bold.get());
  Font::GlyphRef zu = font->Find(U'组', false);
  ASSERT_NE(zu.face, nullptr);
  EXPECT_NE(zu.face, font->regular.get());  // from the CJK fallback

  Text* t = ui::CreateText(root(), "Combo", "组合 X2", 40, {400, 60});
  Frame();
  // Four drawn characters (the space has no bitmap), all inside the rectangle's top line.
  const TextLayout& layout = t->layout();
  ASSERT_EQ(layout.quads.size(), 4u);
  EXPECT_EQ(layout.lines.size(), 1u);
  Rect r = t->rectTransform()->rect();
  for (const GlyphQuad& q : layout.quads) {
    EXPECT_GE(q.min.x, r.xMin() - 2);
    EXPECT_LE(q.max.y, r.yMax() + 1);
    EXPECT_GT(q.max.x - q.min.x, 4);  // a real glyph, not an empty box slot
  }
  // CJK glyphs are wider than the Latin ones next to them.
  EXPECT_GT(layout.quads[0].max.x - layout.quads[0].min.x,
            layout.quads[3].max.x - layout.quads[3].min.x);
}

TEST_F(UITest, AMissingFontLogsOnceAndDrawsBoxes) {
  Log::StartCapture();
  auto missing = Font::FromInstalled("Gone", "NoSuchFace.ttf", "", {});
  EXPECT_FALSE(missing->hasFaces());
  EXPECT_EQ(Log::Count("NoSuchFace.ttf"), 1);
  Text* t = ui::CreateText(root(), "Boxes", "Hi!", 30, {300, 60});
  t->font = missing.get();
  Frame();
  ASSERT_EQ(t->layout().quads.size(), 3u);
  EXPECT_GT(t->layout().quads[0].max.y - t->layout().quads[0].min.y, 10);
  EXPECT_EQ(Log::Count("NoSuchFace.ttf"), 1);
}

TEST_F(UITest, TextWrapsAlignsAndFits) {
  Text* t = ui::CreateText(root(), "Long", "one two three four five six seven", 30, {200, 400});
  Frame();
  const TextLayout& l = t->layout();
  ASSERT_GT(l.lines.size(), 2u);
  for (const TextLine& line : l.lines) EXPECT_LE(line.width, 200.5f);
  // Lines go down the rectangle.
  EXPECT_LT(l.lines[1].baseline, l.lines[0].baseline);

  // Chinese text breaks between characters.
  t->text = "组合组合组合组合组合组合";
  Frame();
  EXPECT_GT(t->layout().lines.size(), 1u);

  // Right alignment puts a short line's end at the right edge.
  t->text = "ab";
  t->alignment = TextAnchor::UpperRight;
  Frame();
  EXPECT_NEAR(t->layout().quads.back().max.x, t->rectTransform()->rect().xMax(), 3);

  // Best fit shrinks a long text into a small box.
  t->text = "a rather long sentence for a small box";
  t->rectTransform()->SetSizeDelta({150, 40});
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 6;
  t->resizeTextMaxSize = 40;
  Frame();
  EXPECT_LT(t->layout().fontSizeUsed, 20);
  EXPECT_GE(t->layout().fontSizeUsed, 6);
  EXPECT_LE(t->layout().height, 40.5f);
  // Truncation drops lines that do not fit; overflow keeps them.
  t->resizeTextForBestFit = false;
  Frame();
  EXPECT_TRUE(t->layout().truncated);
  t->verticalOverflow = VerticalWrapMode::Overflow;
  Frame();
  EXPECT_FALSE(t->layout().truncated);
}

TEST_F(UITest, PreferredSizeFollowsTheText) {
  Text* t = ui::CreateText(root(), "Pref", "Score +1000", 30, {1000, 100});
  float one = t->preferredWidth();
  t->text = "Score +1000 Score +1000";
  float two = t->preferredWidth();
  EXPECT_GT(one, 50);
  EXPECT_GT(two, 1.9f * one);
  EXPECT_GT(t->preferredHeight(), 30);
}

}  // namespace
