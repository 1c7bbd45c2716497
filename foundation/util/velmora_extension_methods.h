#pragma once
// Collection helpers of the asset-management layer.
#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>

#include "platform/core/log.h"

namespace tervane::Velmora {

class ExtensionMethods {
 public:
  static constexpr const char* kSourceNullText = "NullReference: ForEach source is null";
  static constexpr const char* kActionNullText = "NullReference: ForEach action is null";

  template <class Range>
  using ElementOf = std::remove_reference_t<decltype(*std::begin(std::declval<Range&>()))>;

  // Logs each missing argument and then does nothing; an exception from the action is passed on.
  template <class Range>
  static void ForEach(Range* source,
                      const std::function<void(std::type_identity_t<ElementOf<Range>>&)>& action) {
    if (!source) engine::Log::Error(kSourceNullText);
    if (!action) engine::Log::Error(kActionNullText);
    if (!source || !action) return;
    for (auto& element : *source) action(element);
  }
};

}  // namespace tervane::Velmora
