#pragma once
// GUID texts: the runtime keys of asset references.
#include <string>
#include <string_view>

namespace engine {

class AssetGuid {
 public:
  // 32 hex digits, bare or grouped 8-4-4-4-12, optionally in braces or parentheses.
  static bool IsValid(std::string_view text);
  // A stable GUID made from a name, so content can key an entry without writing one out.
  static std::string FromName(std::string_view name);
};

}  // namespace engine
