#pragma once
// Where an addressable asset comes from: one catalogue entry, and the keys (GUIDs, addresses,
// labels) that lead to it.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ResourceKind { Template, Asset };

struct ResourceLocation {
  // The entry's own id: the name it was registered under.
  std::string internalId;
  // The address the entry is known by.
  std::string primaryKey;
  ResourceKind kind = ResourceKind::Template;

  bool operator==(const ResourceLocation& o) const {
    return internalId == o.internalId && kind == o.kind;
  }
};

// Maps keys to the locations they name; a GUID or an address names one, a label many.
class ResourceLocator {
 public:
  explicit ResourceLocator(std::string locatorId) : locatorId_(std::move(locatorId)) {}

  const std::string& LocatorId() const { return locatorId_; }
  // Every key, in order.
  std::vector<std::string> Keys() const;
  // False (and nothing added) when the key names no location.
  bool Locate(std::string_view key, std::vector<ResourceLocation>& locations) const;

  void Add(const std::string& key, const ResourceLocation& location);
  // Drops every key's mention of this entry.
  void RemoveEntry(std::string_view internalId);
  void Clear() { keys_.clear(); }

 private:
  std::string locatorId_;
  std::map<std::string, std::vector<ResourceLocation>, std::less<>> keys_;
};

}  // namespace engine
