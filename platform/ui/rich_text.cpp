/*
 * Turns UTF-8 text into runs of one style, and runs back into plain bytes. ParseRichText decodes
 * first, then walks the code points once, asking ParseTag at each '<' and keeping a stack of the
 * styles to return to. ParseTag tells three outcomes apart: a tag, ordinary text, or a malformed
 * tag; the last makes the caller drop the runs gathered so far. Nothing is kept between calls
 * except constant lookup tables.
 */
#include "platform/ui/rich_text.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "platform/math/color_math.h"

namespace engine {
namespace {

enum class Tag { Color, Bold, Italic, Size };

struct Parsed {
  Tag tag;
  bool closing;
  Color color;
  int size = 0;
  size_t length;  // characters of the tag, brackets included
};

// Compares case-sensitively, so "<B>" matches no tag and stays text.
bool StartsWith(std::u32string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (s[i] != static_cast<char32_t>(prefix[i])) return false;
  return true;
}

// nullopt: not one of our tags (left as text). broken set: ours but malformed.
std::optional<Parsed> ParseTag(std::u32string_view s, bool& broken) {
  // end may be npos, so both value branches test it before calling body, whose loop would
  // otherwise run past the view.
  size_t end = s.find(U'>');
  auto body = [&](size_t from) {
    std::string out;
    // Code points beyond ASCII become '?', so they cannot be cut down to a byte that happens to
    // look like a letter or digit.
    for (size_t i = from; i < end; ++i) out.push_back(static_cast<char>(s[i] < 128 ? s[i] : '?'));
    return out;
  };
  struct Simple {
    const char* text;
    Tag tag;
    bool closing;
  };
  // These texts include their '>', so an unfinished "<b" is ordinary text, while an unfinished
  // "<color=" below counts as malformed.
  static const Simple simple[] = {{"<b>", Tag::Bold, false},      {"</b>", Tag::Bold, true},
                                  {"<i>", Tag::Italic, false},    {"</i>", Tag::Italic, true},
                                  {"</color>", Tag::Color, true}, {"</size>", Tag::Size, true}};
  for (const Simple& t : simple)
    if (StartsWith(s, t.text))
      return Parsed{t.tag, t.closing, {}, 0, std::string_view(t.text).size()};
  if (StartsWith(s, "<color=")) {
    Color c;
    if (end == std::u32string_view::npos || !ParseHtmlColor(body(7), c)) {
      broken = true;
      return std::nullopt;
    }
    return Parsed{Tag::Color, false, c, 0, end + 1};
  }
  if (StartsWith(s, "<size=")) {
    std::string v = end == std::u32string_view::npos ? "" : body(6);
    int size = 0;
    // from_chars skips no spaces, and the whole value must be used up: "<size=20>" gives 20 and a
    // length of 9, while "20px", "0" and "1001" are malformed.
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
    if (v.empty() || ec != std::errc() || p != v.data() + v.size() || size <= 0 || size > 1000) {
      broken = true;
      return std::nullopt;
    }
    return Parsed{Tag::Size, false, {}, size, end + 1};
  }
  return std::nullopt;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    // The lead byte's high bits give the number of continuation bytes; 0 means it cannot start a
    // sequence. The mask below keeps the payload bits: C3 A9 gives 3, then 3 << 6 | 0x29 = U+00E9.
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
    // A sequence cut off by the end of the input fails here, before the loop could read past it.
    bool ok = extra > 0 && i + extra < s.size();
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc >> 6) == 2;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Only one byte is skipped after an error, so the bytes behind it are read afresh: C3 41
    // yields U+FFFD and then 'A'.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // The bits are split 4, 6 and 6 from the top: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool ParseHtmlColor(std::string_view t, Color& out) {
  // Rich text takes only the long forms, so "<color=#f00>" stays text as written.
  if (!t.empty() && t[0] == '#')
    return (t.size() == 7 || t.size() == 9) && ColorUtility::TryParseHtmlString(t, out);
  struct Named {
    const char* name;
    Color color;
  };
  static const Named named[] = {
      {"red", Color::red()},     {"green", Color(0, 0.5f, 0, 1)},    {"blue", Color::blue()},
      {"white", Color::white()}, {"black", Color::black()},          {"yellow", Color::yellow()},
      {"cyan", Color::cyan()},   {"magenta", Color::magenta()},      {"grey", Color::gray()},
      {"gray", Color::gray()},   {"orange", Color(1, 0.647f, 0, 1)},
  };
  // Names match in lower case only, and out keeps its old value when none matches.
  for (const Named& n : named)
    if (t == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

RichTextResult ParseRichText(std::string_view utf8, bool richText) {
  RichTextResult result;
  std::u32string text = DecodeUtf8(utf8);
  // Set result.valid before calling this, because it returns a copy of result.
  auto plain = [&] {
    result.runs.clear();
    result.runs.push_back(TextRun{text});
    return result;
  };
  if (!richText || text.find(U'<') == std::u32string::npos) {
    if (!text.empty()) result.runs.push_back(TextRun{text});
    return result;
  }
  struct Style {
    Tag tag;
    TextRun style;
  };
  // Holds each open tag with the style in force before it, so closing the tag brings back exactly
  // that style.
  std::vector<Style> stack;
  TextRun current;
  auto flush = [&] {
    if (!current.text.empty()) result.runs.push_back(current);
    current.text.clear();
  };
  std::u32string_view view(text);
  for (size_t i = 0; i < view.size();) {
    if (view[i] != U'<') {
      current.text.push_back(view[i++]);
      continue;
    }
    bool broken = false;
    auto tag = ParseTag(view.substr(i), broken);
    if (broken) {
      result.valid = false;
      return plain();
    }
    if (!tag) {
      current.text.push_back(view[i++]);
      continue;
    }
    // The text gathered so far belongs to the old style, so it must go out before current changes.
    // "a<b>b<i>c</i></b>d" yields plain a, bold b, bold italic c and plain d; the empty stretch
    // between the closing tags yields no run.
    flush();
    if (tag->closing) {
      // Tags must close in reverse order: "<b><i>x</b></i>" fails at "</b>" because the italic
      // entry is on top.
      if (stack.empty() || stack.back().tag != tag->tag) {
        result.valid = false;
        return plain();
      }
      TextRun restored = stack.back().style;
      stack.pop_back();
      restored.text.clear();
      current = restored;
    } else {
      stack.push_back({tag->tag, current});
      switch (tag->tag) {
        case Tag::Color:
          current.hasColor = true;
          current.color = tag->color;
          break;
        case Tag::Bold:
          current.bold = true;
          break;
        case Tag::Italic:
          current.italic = true;
          break;
        case Tag::Size:
          current.size = tag->size;
          break;
      }
    }
    i += tag->length;
  }
  if (!stack.empty()) {
    result.valid = false;
    return plain();
  }
  flush();
  return result;
}

// Broken markup comes back with its tags, since the parser then returns one raw run.
std::string StripRichText(std::string_view utf8) {
  std::u32string out;
  for (const TextRun& r : ParseRichText(utf8).runs) out += r.text;
  return EncodeUtf8(out);
}

}  // namespace engine
