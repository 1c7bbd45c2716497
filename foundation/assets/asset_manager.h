/*
 * Maps asset references to shared load handles and builds the typed calls on top of them. The
 * state is three static maps keyed by runtime key, so it is common to the whole process and no
 * object of the class is needed. The asynchronous calls go through LoadObject: a loaded asset
 * gives a completed handle and true, a running load gives a chained or converted handle and false.
 * The calls ending in Sync read _loadedAssets and do not start a load. The component templates
 * convert either the template before copying or the copies afterwards, which decides how a missing
 * component shows.
 */
#pragma once
// Loads each addressable asset at most once per runtime key, instantiates loaded templates (now,
// or when their load completes), tracks the instances it made so that an unload destroys them,
// and hands callers operation handles to poll.
//
// Loads are reference counted: a chained handle given to a caller holds the load it waits on, so
// an unload while the load runs leaves that caller a valid result, and the key is then not loaded.
// A failed load is never registered as loaded; every waiter sees its error.
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/util/conversion_exception.h"
#include "foundation/assets/mono_tracker.h"
#include "platform/assets/asset_catalogue.h"
#include "platform/assets/asset_reference.h"
#include "platform/assets/async_operation.h"
#include "platform/assets/invalid_key_exception.h"
#include "platform/assets/resource_manager.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"

namespace tervane::Velmora::AssetManagement {

class AssetManager {
 public:
  template <class T = void>
  using Handle = engine::AsyncOperationHandle<T>;
  using AssetReference = engine::AssetReference;
  using GameObject = engine::GameObject;
  using Vector3 = engine::Vector3;
  using Quaternion = engine::Quaternion;
  using Transform = engine::Transform;

  // Passed as {0} to the formats that begin with it. It ends in a space, so the text after {0}
  // follows directly; the color tags are rich text markup around the prefix.
  static constexpr const char* _baseErr = "<color=#ffa500>AssetManager Error:</color> ";
  static constexpr const char* kInvalidKeyFormat = "{0}{1} is not valid for '{2}'.";
  static constexpr const char* kRuntimeKeyName = "RuntimeKey";
  static constexpr const char* kCannotConvertToGameObjectText =
      "Cannot convert Result to GameObject.";
  static constexpr const char* kCannotOfTypeFormat = "Cannot {0} of Type {1}.";
  static constexpr const char* kGetComponentName = "GetComponent";
  static constexpr const char* kInvalidLoadFormat = "Load Operation was invalid: {0}.";
  // For key k, with kUnloadName as {1}, this reads after the prefix: Cannot Unload RuntimeKey 'k':
  // It is not loading or loaded.
  static constexpr const char* kNotLoadingOrLoadedFormat =
      "{0}Cannot {1} RuntimeKey '{2}': It is not loading or loaded.";
  static constexpr const char* kUnloadName = "Unload";
  static constexpr const char* kLoadName = "Load";
  // {3} takes the load's own error text, so the cause follows the key in the log.
  static constexpr const char* kLoadFailedFormat = "{0}Cannot {1} RuntimeKey '{2}': {3}";
  static constexpr const char* kEmptyLabelText = "Label cannot be empty.";
  static constexpr const char* kUnloadByLabelFailedPrefix = "Cannot Unload by label '";
  static constexpr const char* kUnloadByLabelFailedSuffix = "'";

  // (key, handle) when a load completes, also when it failed; (key) when an asset is unloaded.
  inline static engine::Event<const std::string&, const Handle<>&> OnAssetLoaded;
  // Raised at the end of Unload, when the key has left the maps, its instances have been sent to
  // Destroy and the handle is released. Subscribers get just the key for that reason.
  inline static engine::Event<const std::string&> OnAssetUnloaded;

  // ---- key checks ----
  // Throws InvalidKeyException when the reference's runtime key is not valid.
  static void CheckRuntimeKey(const AssetReference& reference);
  // The key's text parses as a GUID.
  static bool CheckRuntimeKey(const std::string& key);

  // ---- state ----
  static bool IsLoaded(const AssetReference& reference) { return IsLoaded(reference.RuntimeKey()); }
  // Keys enter _loadedAssets only after their load succeeded, so true implies a finished,
  // successful load. The key is not validated: one that is no GUID simply gives false.
  static bool IsLoaded(const std::string& key) { return _loadedAssets.count(key) > 0; }
  static bool IsLoading(const AssetReference& reference) {
    return IsLoading(reference.RuntimeKey());
  }
  static bool IsLoading(const std::string& key) { return _loadingAssets.count(key) > 0; }
  static bool IsInstantiated(const std::string& key);
  // Counts the live instances of one key. Unlike IsInstantiated, it throws on an invalid key.
  static int InstantiatedCount(const AssetReference& reference);
  static std::vector<engine::Object*> LoadedAssets();
  // Counts keys, not distinct assets: one asset that a label load registered under two GUID keys
  // counts as 2.
  static int loadedAssetsCount() { return static_cast<int>(_loadedAssets.size()); }
  static int loadingAssetsCount() { return static_cast<int>(_loadingAssets.size()); }
  // Adds up the live instances over the lists of all keys, so 3 of one asset and 2 of another give
  // 5.
  static int instantiatedAssetsCount();

  // ---- loads ----
  // True with the load's handle when loaded; false with the running load's handle otherwise.
  template <class TObjectType>
  static bool TryGetOrLoadObjectAsync(const AssetReference& reference,
                                      Handle<TObjectType>& handle) {
    Handle<> load;
    bool loaded = LoadObject(reference, load);
    handle = load.template Convert<TObjectType>();
    // Tells whether the asset was loaded at the time of the call. It does not tell whether the
    // asset fits TObjectType, so the result still has to be checked.
    return loaded;
  }
  // As above, converted to the template's T component (throws ConversionException when loaded
  // and not convertible; a pending conversion fails its handle instead).
  template <class T>
  static bool TryGetOrLoadComponentAsync(const AssetReference& reference, Handle<T>& handle);

  // Gives false both when the asset is not loaded and when its converted result is null; result is
  // null in both cases.
  template <class TObjectType>
  static bool TryGetObjectSync(const AssetReference& reference, TObjectType*& result);
  // Gives false when the asset is not loaded, but throws ConversionException when it is loaded and
  // the template is no GameObject or has no T.
  template <class T>
  static bool TryGetComponentSync(const AssetReference& reference, T*& result);

  // ---- instantiation ----
  // True when the asset was loaded and the instance exists now (handle already completed).
  static bool TryInstantiateOrLoadAsync(const AssetReference& reference, const Vector3& position,
                                        const Quaternion& rotation, Transform* parent,
                                        Handle<GameObject>& handle);
  // Checks the template for T before copying it, so a template without T throws or fails the
  // handle and no copy is made.
  template <class T>
  requires std::is_base_of_v<engine::Component, T>
  static bool TryInstantiateOrLoadAsync(const AssetReference& reference, const Vector3& position,
                                        const Quaternion& rotation, Transform* parent,
                                        Handle<T>& handle);
  static bool TryInstantiateMultiOrLoadAsync(const AssetReference& reference, int count,
                                             const Vector3& position, const Quaternion& rotation,
                                             Transform* parent,
                                             Handle<std::vector<engine::Ref<GameObject>>>& handle);
  // Makes the copies first and then looks up T on each, so a missing component shows as a null
  // entry instead of an error.
  template <class T>
  requires std::is_base_of_v<engine::Component, T>
  static bool TryInstantiateMultiOrLoadAsync(const AssetReference& reference, int count,
                                             const Vector3& position, const Quaternion& rotation,
                                             Transform* parent,
                                             Handle<std::vector<engine::Ref<T>>>& handle);

  // Instantiate when already loaded; false (and none) otherwise.
  static bool TryInstantiateSync(const AssetReference& reference, const Vector3& position,
                                 const Quaternion& rotation, Transform* parent,
                                 GameObject*& result);
  // False covers two cases: the asset is not loaded, or the copy yields no T.
  template <class T>
  requires std::is_base_of_v<engine::Component, T>
  static bool TryInstantiateSync(const AssetReference& reference, const Vector3& position,
                                 const Quaternion& rotation, Transform* parent, T*& result);
  // Clears result first. When loaded it returns true with count entries, some of which may be
  // null, so callers must test them; a count of zero gives true and an empty list.
  static bool TryInstantiateMultiSync(const AssetReference& reference, int count,
                                      const Vector3& position, const Quaternion& rotation,
                                      Transform* parent, std::vector<GameObject*>& result);
  template <class T>
  requires std::is_base_of_v<engine::Component, T>
  static bool TryInstantiateMultiSync(const AssetReference& reference, int count,
                                      const Vector3& position, const Quaternion& rotation,
                                      Transform* parent, std::vector<T*>& result);

  // ---- labels ----
  // Loads every asset of the label once; completes with their handles.
  static Handle<std::vector<Handle<>>> LoadAssetsByLabelAsync(const std::string& label);
  // Throws std::invalid_argument at once for a blank label. The unloading itself runs when the
  // label's locations have arrived, so keys may still be loaded when this returns.
  static void UnloadByLabel(const std::string& label);

  // ---- unload ----
  static void Unload(const AssetReference& reference);
  // A key that is neither loading nor loaded logs a warning and raises no event.
  static void Unload(const std::string& key);
  // Destroys the instances but leaves the asset loaded, so new ones can be made straight away.
  static void DestroyAllInstances(const AssetReference& reference);
  static void DestroyAllInstances(const std::string& key);

 private:
  // Nested so that the operation can reach the private maps, which it fills and clears itself.
  class LabelLoad;

  // Live for the process and never destroyed: freeing a handle at exit would reach an engine
  // that is already gone.
  inline static auto& _loadingAssets = *new std::map<std::string, Handle<>>;
  // Shares no key with _loadingAssets: a key is registered as loading only if it is not loaded,
  // and it leaves that map before it enters this one. Each entry stands for one reference, given
  // back by Unload.
  inline static auto& _loadedAssets = *new std::map<std::string, Handle<>>;
  // Instances per key in the order they were made. Entries may be dead for a while, so readers
  // test each Ref before they count or use it.
  inline static auto& _instantiatedObjects =
      *new std::map<std::string, std::vector<engine::Ref<GameObject>>>;

  static std::string Format(std::string_view format, std::initializer_list<std::string_view> args);
  static bool LoadObject(const AssetReference& reference, Handle<>& handle);
  static void OnLoadCompleted(const std::string& key, const Handle<>& handle);
  // Throws ConversionException if original is null or no GameObject; may return null if the engine
  // makes no copy, in which case nothing is tracked.
  static GameObject* InstantiateInternal(const std::string& key, engine::Object* original,
                                         const Vector3& position, const Quaternion& rotation,
                                         Transform* parent);
  static void OnTrackerDestroyed(MonoTracker* tracker);
  static std::vector<std::string> KeysOfLocation(const engine::ResourceLocation& location);
  // Logs the invalid load and gives the text a completed handle carries.
  static std::string InvalidLoadText(const Handle<>& load);

  template <class T>
  static const char* TypeNameOf() {
    // Decided at compile time, so a component type without StaticTypeName() still compiles and is
    // called "Component" in the error text.
    if constexpr (requires { T::StaticTypeName(); })
      return T::StaticTypeName();
    else
      return "Component";
  }
  // The template's T component, or ConversionException.
  template <class T>
  static T* ComponentOf(engine::Object* result) {
    // The cast gives null for a null result too, so an empty load ends in the same exception as a
    // wrong type.
    auto* go = dynamic_cast<GameObject*>(result);
    if (!go) throw ConversionException(kCannotConvertToGameObjectText);
    T* component = go->GetComponent<T>();
    if (!component)
      throw ConversionException(Format(kCannotOfTypeFormat, {kGetComponentName, TypeNameOf<T>()}));
    return component;
  }
};

template <class T>
bool AssetManager::TryGetOrLoadComponentAsync(const AssetReference& reference, Handle<T>& handle) {
  using engine::ResourceManager;
  Handle<> load;
  // ComponentOf runs inside this call, so its exception reaches the caller directly.
  if (LoadObject(reference, load)) {
    handle = ResourceManager::CreateCompletedOperation<T>(ComponentOf<T>(load.Result()));
    return true;
  }
  // Here ComponentOf runs when the load completes. The lambda captures nothing, so it does not
  // depend on the reference outliving this call.
  handle = ResourceManager::CreateChainOperation<T>(load, [](const Handle<>& loaded) {
    return ResourceManager::CreateCompletedOperation<T>(ComponentOf<T>(loaded.Result()));
  });
  return false;
}

template <class TObjectType>
bool AssetManager::TryGetObjectSync(const AssetReference& reference, TObjectType*& result) {
  CheckRuntimeKey(reference);
  result = nullptr;
  auto it = _loadedAssets.find(reference.RuntimeKey());
  if (it == _loadedAssets.end()) return false;
  // Converting can leave a null result although the asset is loaded, hence the test on the next
  // line.
  result = it->second.template Convert<TObjectType>().Result();
  return result != nullptr;
}

template <class T>
bool AssetManager::TryGetComponentSync(const AssetReference& reference, T*& result) {
  CheckRuntimeKey(reference);
  result = nullptr;
  auto it = _loadedAssets.find(reference.RuntimeKey());
  if (it == _loadedAssets.end()) return false;
  result = ComponentOf<T>(it->second.Result());
  return true;
}

template <class T>
requires std::is_base_of_v<engine::Component, T>
bool AssetManager::TryInstantiateOrLoadAsync(const AssetReference& reference,
                                             const Vector3& position, const Quaternion& rotation,
                                             Transform* parent, Handle<T>& handle) {
  using engine::ResourceManager;
  Handle<T> load;
  // Loads and converts in one step: load already stands for the T on the template, not for the
  // plain asset.
  bool loaded = TryGetOrLoadComponentAsync<T>(reference, load);
  const std::string key = reference.RuntimeKey();
  if (!load.IsValid()) {
    handle = ResourceManager::CreateCompletedOperation<T>(nullptr, InvalidLoadText(load));
    return false;
  }
  if (loaded) {
    T* original = load.Result();
    // The whole GameObject is copied, not the component alone; the T handed out is then looked up
    // on the copy, so callers do not get the template's own component.
    GameObject* copy = InstantiateInternal(key, original->gameObject(), position, rotation, parent);
    handle = ResourceManager::CreateCompletedOperation<T>(copy ? copy->GetComponent<T>() : nullptr);
    return true;
  }
  engine::Ref<Transform> under(parent);
  handle = ResourceManager::CreateChainOperation<T>(load, [key, position, rotation,
                                                           under](const Handle<T>& converted) {
    T* original = converted.Result();
    // A null component is passed on as a null original, which makes InstantiateInternal throw
    // ConversionException instead of dereferencing it here.
    GameObject* copy = InstantiateInternal(key, original ? original->gameObject() : nullptr,
                                           position, rotation, under.get());
    return ResourceManager::CreateCompletedOperation<T>(copy ? copy->GetComponent<T>() : nullptr);
  });
  return false;
}

template <class T>
requires std::is_base_of_v<engine::Component, T>
bool AssetManager::TryInstantiateMultiOrLoadAsync(const AssetReference& reference, int count,
                                                  const Vector3& position,
                                                  const Quaternion& rotation, Transform* parent,
                                                  Handle<std::vector<engine::Ref<T>>>& handle) {
  using engine::ResourceManager;
  using List = std::vector<engine::Ref<T>>;
  Handle<std::vector<engine::Ref<GameObject>>> objects;
  // The type of objects selects the GameObject overload, so this does not call itself.
  bool done = TryInstantiateMultiOrLoadAsync(reference, count, position, rotation, parent, objects);
  auto toComponents = [](const Handle<std::vector<engine::Ref<GameObject>>>& made) {
    List list;
    // Null copies and copies without T both become null entries, so the positions match the
    // GameObject list.
    for (GameObject* go : made.Result()) list.emplace_back(go ? go->GetComponent<T>() : nullptr);
    return ResourceManager::CreateCompletedOperation<List>(std::move(list));
  };
  if (done) {
    handle = toComponents(objects);
    // Comes after toComponents, which still reads the list this handle holds; the new handle has
    // its own list.
    engine::ResourceManager::Release(objects);
    return true;
  }
  handle = ResourceManager::CreateChainOperation<List>(objects, toComponents);
  return false;
}

template <class T>
requires std::is_base_of_v<engine::Component, T>
bool AssetManager::TryInstantiateSync(const AssetReference& reference, const Vector3& position,
                                      const Quaternion& rotation, Transform* parent, T*& result) {
  GameObject* copy = nullptr;
  result = nullptr;
  // copy is a GameObject*, so the non-template overload is chosen here. It also makes the validity
  // check on the key.
  if (!TryInstantiateSync(reference, position, rotation, parent, copy)) return false;
  result = copy ? copy->GetComponent<T>() : nullptr;
  return result != nullptr;
}

template <class T>
requires std::is_base_of_v<engine::Component, T>
bool AssetManager::TryInstantiateMultiSync(const AssetReference& reference, int count,
                                           const Vector3& position, const Quaternion& rotation,
                                           Transform* parent, std::vector<T*>& result) {
  std::vector<GameObject*> copies;
  result.clear();
  if (!TryInstantiateMultiSync(reference, count, position, rotation, parent, copies)) return false;
  // Keeps one entry per copy, null where T is missing, so the size still equals that of copies.
  for (GameObject* go : copies) result.push_back(go ? go->GetComponent<T>() : nullptr);
  return true;
}

}  // namespace tervane::Velmora::AssetManagement
