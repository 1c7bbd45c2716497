/*
 * Converts colours between RGB and HSV and between RGB and hex text. Hue is a fraction of a full
 * turn, split into six sectors in both directions: HSVToRGB picks the channel order by sector, and
 * RGBToHSV finds the sector from the largest channel. The hex functions map each channel to a byte
 * and back, with Hex doing the work for both writers.
 */
#include "platform/math/color_math.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace engine {

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  Color c(v, v, v, 1.0f);
  if (s > 0.0f) {
    // Hue wraps, so -0.25 acts as 0.75 and gives h6 = 4.5: sector 4, f = 0.5.
    const float h6 = (h - std::floor(h)) * 6.0f;
    // For a tiny negative h the subtraction above can round to 1, making h6 equal 6; the modulo
    // brings that back to sector 0.
    const int sector = static_cast<int>(std::floor(h6)) % 6;
    const float f = h6 - std::floor(h6);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
      case 0:
        c = {v, t, p};
        break;
      case 1:
        c = {q, v, p};
        break;
      case 2:
        c = {p, v, t};
        break;
      case 3:
        c = {p, q, v};
        break;
      case 4:
        c = {t, p, v};
        break;
      default:
        c = {v, p, q};
        break;
    }
  }
  if (!hdr) {
    c.r = Mathf::Clamp01(c.r);
    c.g = Mathf::Clamp01(c.g);
    c.b = Mathf::Clamp01(c.b);
  }
  return c;
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  const float max = c.maxColorComponent();
  const float min = Mathf::Min(c.r, Mathf::Min(c.g, c.b));
  const float delta = max - min;
  v = max;
  s = max > 0.0f ? delta / max : 0.0f;
  // Greys have no hue, and the divisions below need a delta above zero.
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  float sector;
  if (max == c.r) {
    sector = (c.g - c.b) / delta;
  } else if (max == c.g) {
    sector = 2.0f + (c.b - c.r) / delta;
  } else {
    sector = 4.0f + (c.r - c.g) / delta;
  }
  h = sector / 6.0f;
  // Reds leaning to blue come out negative: (1, 0, 0.5) gives sector -0.5, so h is about -0.083
  // and wraps to 0.917.
  if (h < 0.0f) h += 1.0f;
}

namespace ColorUtility {
namespace {

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

std::string Hex(const Color& c, bool alpha) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  const float channels[4] = {c.r, c.g, c.b, c.a};
  for (int i = 0; i < (alpha ? 4 : 3); ++i) {
    // The clamp keeps byte within 0..255 and so both digit lookups in range. A channel of 0.5
    // gives 127.5, which rounds to the even 128, written "80".
    const int byte = Mathf::RoundToInt(Mathf::Clamp01(channels[i]) * 255.0f);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

}  // namespace

bool TryParseHtmlString(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  const size_t n = text.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  int digits[8];
  for (size_t i = 0; i < n; ++i) {
    digits[i] = HexDigit(text[i]);
    if (digits[i] < 0) return false;
  }
  // Alpha stays 1 for the three and six digit forms, which carry none.
  float channels[4] = {1, 1, 1, 1};
  const bool shortForm = n <= 4;
  const size_t count = shortForm ? n : n / 2;
  for (size_t i = 0; i < count; ++i) {
    // Multiplying by 17 repeats the digit: F becomes FF (255) and 8 becomes 88 (136).
    const int byte = shortForm ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1];
    channels[i] = static_cast<float>(byte) / 255.0f;
  }
  out = Color(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

std::string ToHtmlStringRGB(const Color& c) { return Hex(c, false); }
std::string ToHtmlStringRGBA(const Color& c) { return Hex(c, true); }

}  // namespace ColorUtility
}  // namespace engine
