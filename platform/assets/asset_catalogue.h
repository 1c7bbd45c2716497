#pragma once
// The addressable catalogue: templates and data assets registered by content under a GUID, a name
// (the address) and labels, loaded asynchronously by any of those keys. A load takes a number of
// frames (settable, also per key) and completes at a frame start; loads of one entry share one
// operation while it lives. Tests can make the loads of a key fail.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/assets/async_operation.h"
#include "platform/assets/resource_location.h"
#include "platform/assets/resource_manager.h"
#include "platform/assets/resources.h"
#include "platform/assets/scriptable_object.h"
#include "platform/core/game_object.h"

namespace engine {

class AssetCatalogue {
 public:
  static constexpr const char* kCatalogueLocatorId = "Catalogue";
  static constexpr const char* kInjectedFailureText = "Simulated load failure";

  // ---- catalogue (content registers once at start-up) ----
  // An empty guid is made from the name (AssetGuid::FromName). Registering a name again replaces
  // the entry for later loads.
  static void RegisterTemplate(std::string guid, std::string name,
                               Resources::TemplateBuilder builder,
                               std::vector<std::string> labels = {});
  static void RegisterAsset(std::string guid, std::string name, Resources::AssetFactory factory,
                            std::vector<std::string> labels = {});
  template <class T>
  static void RegisterAsset(std::string guid, std::string name,
                            std::vector<std::string> labels = {}) {
    RegisterAsset(
        std::move(guid), std::move(name), [] { return std::make_unique<T>(); }, std::move(labels));
  }
  // The GUID an entry was registered under (empty when none is named so).
  static std::string GuidOf(std::string_view name);
  // Forgets every entry and every test setting (loads in flight finish as they are).
  static void ClearCatalogue();

  // ---- locations ----
  static const std::vector<std::shared_ptr<ResourceLocator>>& ResourceLocators();
  // The key's locations over every locator; false when there are none.
  static bool Locate(std::string_view key, std::vector<ResourceLocation>& locations);
  // Completes at the next frame start with the key's locations (empty for an unknown key).
  static AsyncOperationHandle<std::vector<ResourceLocation>> LoadResourceLocationsAsync(
      std::string_view key);

  // ---- loads ----
  // T: GameObject (a template), a ScriptableObject type, or Object (either). A key with no such
  // location gives a failed operation carrying an InvalidKeyException.
  template <class T = Object>
  static AsyncOperationHandle<T> LoadAssetAsync(std::string_view key) {
    return LoadObject(key, KindMask<T>(), TypeLabel<T>()).template Convert<T>();
  }
  template <class T = Object>
  static AsyncOperationHandle<T> LoadAssetAsync(const ResourceLocation& location) {
    return LoadLocation(location, std::string(location.primaryKey)).template Convert<T>();
  }
  // Every asset of the key (a label), in location order; fails when any of them fails.
  static AsyncOperationHandle<std::vector<Ref<Object>>> LoadAssetsAsync(std::string_view key);
  // Loads the template and instantiates it; releasing the handle (or ReleaseInstance) destroys
  // the instance and releases the load.
  static AsyncOperationHandle<GameObject> InstantiateAsync(std::string_view key,
                                                           const Vector3& position,
                                                           const Quaternion& rotation,
                                                           Transform* parent = nullptr);
  static bool ReleaseInstance(GameObject* instance);
  static void Release(const AsyncOperationHandle<>& handle) { ResourceManager::Release(handle); }

  // ---- timing and failures (content and tests) ----
  // Frames from a request to its completion (at least 1: the next frame start).
  static void SetLoadFrames(int frames);
  static int LoadFrames();
  // For the loads of one key (a GUID, name or label), overriding the default.
  static void SetLoadFrames(std::string_view key, int frames);
  // Loads of the key (or, for a label, its location lookups) fail with this text until cleared.
  static void SetLoadFailure(std::string_view key, std::string errorText = kInjectedFailureText);
  static void ClearLoadFailure(std::string_view key);
  static void ClearLoadFailures();
  // How many times an entry was actually built (tests see shared loads).
  static int BuildCount(std::string_view name);

 private:
  enum KindBits : int { kTemplateBit = 1, kAssetBit = 2, kAnyBits = 3 };
  template <class T>
  static constexpr int KindMask() {
    static_assert(std::is_base_of_v<Object, T>, "addressable results are engine objects");
    if constexpr (std::is_same_v<T, GameObject>)
      return kTemplateBit;
    else if constexpr (std::is_base_of_v<ScriptableObject, T>)
      return kAssetBit;
    else
      return kAnyBits;
  }
  template <class T>
  static const char* TypeLabel() {
    if constexpr (std::is_same_v<T, GameObject>)
      return "GameObject";
    else if constexpr (requires { T::StaticTypeName(); })
      return T::StaticTypeName();
    else
      return "Object";
  }
  static AsyncOperationHandle<> LoadObject(std::string_view key, int kinds, const char* typeName);
  static AsyncOperationHandle<> LoadLocation(const ResourceLocation& location,
                                             std::string requestedKey);
};

}  // namespace engine
