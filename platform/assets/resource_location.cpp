/*
 * Keeps a sorted map from each key to its list of locations: Add fills the lists, Locate reads
 * them and RemoveEntry takes one entry out of them again.
 */
#include "platform/assets/resource_location.h"

#include <algorithm>

namespace engine {

std::vector<std::string> ResourceLocator::Keys() const {
  std::vector<std::string> out;
  out.reserve(keys_.size());
  for (auto& [key, locations] : keys_) out.push_back(key);
  return out;
}

bool ResourceLocator::Locate(std::string_view key, std::vector<ResourceLocation>& locations) const {
  auto it = keys_.find(key);
  if (it == keys_.end() || it->second.empty()) return false;
  locations.insert(locations.end(), it->second.begin(), it->second.end());
  return true;
}

void ResourceLocator::Add(const std::string& key, const ResourceLocation& location) {
  auto& list = keys_[key];
  // Equality ignores primaryKey, so adding the same internalId and kind again under a key keeps
  // the first copy.
  if (std::find(list.begin(), list.end(), location) == list.end()) list.push_back(location);
}

void ResourceLocator::RemoveEntry(std::string_view internalId) {
  for (auto it = keys_.begin(); it != keys_.end();) {
    std::erase_if(it->second,
                  [&](const ResourceLocation& l) { return l.internalId == internalId; });
    // A key left with no locations goes too, so Keys() does not list it; erase returns the next
    // valid iterator.
    it = it->second.empty() ? keys_.erase(it) : std::next(it);
  }
}

}  // namespace engine
