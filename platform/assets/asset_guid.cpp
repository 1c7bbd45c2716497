/*
 * Checks GUID texts by length and shape, and derives a repeatable 32-digit text from a name by
 * hashing.
 */
#include "platform/assets/asset_guid.h"

#include <cctype>
#include <cstdint>

namespace engine {
namespace {

bool AllHex(std::string_view s) {
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

uint64_t Fnv1a(std::string_view text, uint64_t seed) {
  uint64_t h = seed;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

bool AssetGuid::IsValid(std::string_view text) {
  if (text.size() == 32) return AllHex(text);
  if (text.size() == 38) {
    bool braces = text.front() == '{' && text.back() == '}';
    bool parens = text.front() == '(' && text.back() == ')';
    if (!braces && !parens) return false;
    // A 38-character text loses its brackets here and goes on as the 36-character form.
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return false;
  for (size_t dash : {8u, 13u, 18u, 23u})
    if (text[dash] != '-') return false;
  return AllHex(text.substr(0, 8)) && AllHex(text.substr(9, 4)) && AllHex(text.substr(14, 4)) &&
         AllHex(text.substr(19, 4)) && AllHex(text.substr(24, 12));
}

std::string AssetGuid::FromName(std::string_view name) {
  static const char* digits = "0123456789abcdef";
  // Two seeds give two 64-bit halves, 32 digits in all. Changing either seed would change the
  // GUIDs made from names.
  uint64_t parts[2] = {Fnv1a(name, 14695981039346656037ull), Fnv1a(name, 0x9e3779b97f4a7c15ull)};
  std::string out;
  out.reserve(32);
  // The top four bits come first: shift 60, then 56, down to 0, for 16 digits per half.
  for (uint64_t p : parts)
    for (int shift = 60; shift >= 0; shift -= 4) out.push_back(digits[(p >> shift) & 0xf]);
  return out;
}

}  // namespace engine
