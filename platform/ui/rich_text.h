#pragma once
// Rich text: <color=#rrggbb>, <color=#rrggbbaa>, <color=name>, <b>, <i> and <size=N>, nested.
// Text is split into runs of one style. Markup that does not close, closes the wrong tag or
// carries a bad value makes the whole text plain (drawn as written, tags included); text in
// angle brackets that is not one of these tags stays as it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/types.h"

namespace engine {

struct TextRun {
  std::u32string text;
  bool hasColor = false;
  Color color = Color::white();
  bool bold = false;
  bool italic = false;
  int size = 0;  // 0: the text's own size
  bool operator==(const TextRun&) const = default;
};

struct RichTextResult {
  std::vector<TextRun> runs;
  bool valid = true;  // false: the markup was broken and the runs hold the raw text
};

RichTextResult ParseRichText(std::string_view utf8, bool richText = true);
// UTF-8 to code points; bad bytes read as U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
// "#rgb"-less forms: "#rrggbb" or "#rrggbbaa", or a colour name (red, green, blue, white, black,
// yellow, cyan, magenta, grey/gray, orange); false for anything else.
bool ParseHtmlColor(std::string_view text, Color& out);
// The text with valid markup removed.
std::string StripRichText(std::string_view utf8);

}  // namespace engine
