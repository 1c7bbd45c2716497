#pragma once
// A serialised reference to an addressable asset: its GUID text is the runtime key.
#include <string>

#include "platform/assets/asset_guid.h"
#include "platform/core/fields.h"

namespace engine {

class GameObject;

class AssetReference {
 public:
  std::string assetGUID;

  AssetReference() = default;
  explicit AssetReference(std::string guid) : assetGUID(std::move(guid)) {}

  const std::string& AssetGUID() const { return assetGUID; }
  const std::string& RuntimeKey() const { return assetGUID; }
  // The key parses as a GUID (an empty reference does not).
  bool RuntimeKeyIsValid() const { return AssetGuid::IsValid(assetGUID); }
  std::string ToString() const { return "[" + assetGUID + "]"; }

  bool operator==(const AssetReference& o) const { return assetGUID == o.assetGUID; }
  void Fields(FieldVisitor& v) { v("assetGUID", assetGUID); }
};

// A reference that names the kind of asset it expects.
template <class T>
class AssetReferenceT : public AssetReference {
 public:
  using AssetType = T;
  using AssetReference::AssetReference;
};

using AssetReferenceGameObject = AssetReferenceT<GameObject>;

}  // namespace engine
