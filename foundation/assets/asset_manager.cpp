/*
 * Moves runtime keys from _loadingAssets to _loadedAssets as their loads succeed, and makes
 * tracked copies of loaded templates. LoadObject starts loads by key and LabelLoad starts loads by
 * label; both put the handle in _loadingAssets first and, on completion, act on a key only if the
 * map still holds that same handle, so an Unload in between wins. Instances go through
 * InstantiateInternal, whose tracker leads back to OnTrackerDestroyed when one is destroyed.
 * Unload takes the key out of its map, destroys the key's instances, releases the handle and then
 * raises OnAssetUnloaded.
 */
#include "foundation/assets/asset_manager.h"

#include <algorithm>
#include <cctype>

#include "platform/assets/asset_guid.h"
#include "platform/core/log.h"

namespace tervane::Velmora::AssetManagement {

using engine::AssetCatalogue;
using engine::AsyncOperationStatus;
using engine::Log;
using engine::ResourceManager;

// Loads the assets of a label, each location once, and registers the GUID keys that lead to them.
class AssetManager::LabelLoad : public engine::AsyncOperationOf<std::vector<Handle<>>> {
 public:
  explicit LabelLoad(std::string label) : label_(std::move(label)) {
    SetDebugName("LoadAssetsByLabel(" + label_ + ")");
  }

 protected:
  // Runs the label in two stages: locations first, then the assets in OnLocations. The callback
  // holds the operation weakly, so waiting for the locations does not keep an abandoned operation
  // alive; the cast holds because the pointer came from this very object.
  void Execute() override {
    locations_ = AssetCatalogue::LoadResourceLocationsAsync(label_);
    auto self = WeakSelf();
    locations_.Completed().Add([self](const auto&) {
      if (auto op = self.lock()) static_cast<LabelLoad*>(op.get())->OnLocations();
    });
  }
  void Destroy() override {
    AssetCatalogue::Release(locations_);
    // This gives back the operation's own reference to each load. The references taken for keys
    // are separate and are dealt with below.
    for (auto& load : loads_) AssetCatalogue::Release(load);
    loads_.clear();
    // Keys still waiting on these loads lose them with the manager's reference.
    for (auto& [key, load] : keys_) {
      // The handle must match as well as the key. After an Unload the key may be loading again
      // under another handle, and the reference behind that entry does not belong to this
      // operation; the earlier one was already given back by Unload.
      auto it = _loadingAssets.find(key);
      if (it != _loadingAssets.end() && it->second == load) {
        _loadingAssets.erase(it);
        AssetCatalogue::Release(load);
      }
    }
    keys_.clear();
  }

 private:
  void OnLocations() {
    if (isReleased() || isDone()) return;
    if (locations_.Status() != AsyncOperationStatus::Succeeded) {
      Complete({}, false, locations_.ErrorText(), locations_.OperationException());
      return;
    }
    // Grows in step with loads_: requested[i] is the internalId that loads_[i] was started for.
    // Locations with ids a, b, a give two loads, and the second a is skipped.
    std::vector<std::string> requested;
    for (const auto& location : locations_.Result())
      if (std::find(requested.begin(), requested.end(), location.internalId) == requested.end()) {
        requested.push_back(location.internalId);
        loads_.push_back(AssetCatalogue::LoadAssetAsync<engine::Object>(location));
      }
    for (const auto& locator : AssetCatalogue::ResourceLocators())
      for (const std::string& key : locator->Keys()) {
        // Keys that are no GUID are passed over, and so are keys already loading or loaded, which
        // keep the handle they have. This also stops a key listed by two locators from being
        // registered twice.
        if (!CheckRuntimeKey(key) || IsLoading(key) || IsLoaded(key)) continue;
        std::vector<engine::ResourceLocation> found;
        // A key that leads to several locations cannot be tied to one load, so it is left
        // unregistered.
        if (!locator->Locate(key, found) || found.size() != 1) continue;
        for (size_t i = 0; i < loads_.size(); ++i)
          if (requested[i] == found[0].internalId) {
            // Takes one more reference per key on top of the one loads_ holds. Two GUID keys for
            // one location thus share a load with three references, and unloading one key leaves
            // the others intact.
            ResourceManager::Acquire(loads_[i]);
            _loadingAssets[key] = loads_[i];
            keys_.emplace_back(key, loads_[i]);
            break;
          }
      }
    // Without loads no completion callback would ever come, so a label with no locations finishes
    // here, as a success with an empty list.
    if (loads_.empty()) {
      Complete({}, true);
      return;
    }
    // Subscribing waits until loads_ and keys_ are full. A load that reported completion during
    // the loops above would make OnOneLoaded judge a half-built list and finish too early.
    auto self = WeakSelf();
    for (auto& load : loads_)
      load.Completed().Add([self](const Handle<>&) {
        if (auto op = self.lock()) static_cast<LabelLoad*>(op.get())->OnOneLoaded();
      });
  }

  // Runs once per load and does its work when the last one is done. With loads A and B, A's
  // callback finds B still running and returns; B's callback registers the keys and completes. A
  // further callback stops at the isDone() check.
  void OnOneLoaded() {
    if (isReleased() || isDone()) return;
    for (auto& load : loads_)
      if (!load.IsDone()) return;
    // Emptied before any subscriber of OnAssetLoaded runs, so a Destroy set off from there finds
    // no keys left and cannot release the same references a second time.
    auto keys = std::move(keys_);
    keys_.clear();
    for (auto& [key, load] : keys) {
      auto it = _loadingAssets.find(key);
      if (it == _loadingAssets.end() || !(it->second == load)) continue;  // unloaded meanwhile
      _loadingAssets.erase(it);
      // On success the key's reference passes to _loadedAssets and stays there until Unload;
      // otherwise it is given back at once.
      if (load.Status() == AsyncOperationStatus::Succeeded && !IsLoaded(key)) {
        _loadedAssets[key] = load;
        OnAssetLoaded.Invoke(key, load);
      } else {
        AssetCatalogue::Release(load);
      }
    }
    // Reports success even when single loads failed, so callers have to look at the status of each
    // handle in the list.
    Complete(loads_, true);
  }

  std::string label_;
  Handle<std::vector<engine::ResourceLocation>> locations_;
  // Holds one reference per load, owned by this operation until Destroy.
  std::vector<Handle<>> loads_;
  // Registered keys whose loads have not been settled yet; each pair stands for one reference held
  // on the manager's behalf.
  std::vector<std::pair<std::string, Handle<>>> keys_;
};

// ---- helpers --------------------------------------------------------------------------------

std::string AssetManager::Format(std::string_view format,
                                 std::initializer_list<std::string_view> args) {
  // Replaces {0} to {9} by the argument of that index: "{0}Cannot {1}" with "E: " and "Load" gives
  // "E: Cannot Load". An index without an argument and a longer form such as {10} are copied as
  // they stand. Inserted text is not scanned again, so braces inside an argument do no harm.
  std::string out;
  out.reserve(format.size() + 32);
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' &&
        std::isdigit(static_cast<unsigned char>(format[i + 1]))) {
      size_t index = static_cast<size_t>(format[i + 1] - '0');
      if (index < args.size()) {
        out += *(args.begin() + index);
        i += 2;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

void AssetManager::CheckRuntimeKey(const AssetReference& reference) {
  if (!reference.RuntimeKeyIsValid())
    throw engine::InvalidKeyException(
        Format(kInvalidKeyFormat, {_baseErr, kRuntimeKeyName, reference.ToString()}));
}

bool AssetManager::CheckRuntimeKey(const std::string& key) {
  return engine::AssetGuid::IsValid(key);
}

std::string AssetManager::InvalidLoadText(const Handle<>& load) {
  std::string text = Format(kInvalidLoadFormat, {load.ToString()});
  Log::Error(text);
  return text;
}

// ---- state ----------------------------------------------------------------------------------

bool AssetManager::IsInstantiated(const std::string& key) {
  // Being listed is not enough, because an entry can outlive its object until OnTrackerDestroyed
  // prunes the list; at least one reference must still be live.
  auto it = _instantiatedObjects.find(key);
  if (it == _instantiatedObjects.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [](const auto& r) { return bool(r); });
}

int AssetManager::InstantiatedCount(const AssetReference& reference) {
  CheckRuntimeKey(reference);
  auto it = _instantiatedObjects.find(reference.RuntimeKey());
  if (it == _instantiatedObjects.end()) return 0;
  return static_cast<int>(
      std::count_if(it->second.begin(), it->second.end(), [](const auto& r) { return bool(r); }));
}

// Gives one entry per key, in key order, so an asset registered under two GUID keys by a label
// load appears twice.
std::vector<engine::Object*> AssetManager::LoadedAssets() {
  std::vector<engine::Object*> out;
  for (auto& [key, handle] : _loadedAssets) out.push_back(handle.Result());
  return out;
}

int AssetManager::instantiatedAssetsCount() {
  int n = 0;
  for (auto& [key, list] : _instantiatedObjects)
    n += static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const auto& r) { return bool(r); }));
  return n;
}

// ---- loads ----------------------------------------------------------------------------------

bool AssetManager::LoadObject(const AssetReference& reference, Handle<>& handle) {
  // Loaded keys answer true, running loads are shared, and otherwise a new load starts. The handle
  // passed out is the one in the map, with no extra reference taken here.
  CheckRuntimeKey(reference);
  const std::string& key = reference.RuntimeKey();
  if (auto it = _loadedAssets.find(key); it != _loadedAssets.end()) {
    handle = it->second;
    return true;
  }
  if (auto it = _loadingAssets.find(key); it != _loadingAssets.end()) {
    handle = it->second;
    return false;
  }
  handle = AssetCatalogue::LoadAssetAsync<engine::Object>(key);
  // Has to come before the subscription: OnLoadCompleted ignores a key that is not in
  // _loadingAssets with this same handle.
  _loadingAssets[key] = handle;
  std::string k = key;
  handle.Completed().Add([k](const Handle<>& done) { OnLoadCompleted(k, done); });
  return false;
}

void AssetManager::OnLoadCompleted(const std::string& key, const Handle<>& handle) {
  auto it = _loadingAssets.find(key);
  // Unloaded while it ran: the callers that chained on it still get it, the key stays unloaded.
  if (it == _loadingAssets.end() || !(it->second == handle)) return;
  // The key leaves one map and enters the other before the event, so subscribers see IsLoading
  // false and IsLoaded true. After a failure it is in neither, and the next LoadObject starts
  // afresh.
  _loadingAssets.erase(it);
  if (handle.Status() == AsyncOperationStatus::Succeeded) {
    _loadedAssets[key] = handle;
    OnAssetLoaded.Invoke(key, handle);
    return;
  }
  Log::Error(Format(kLoadFailedFormat, {_baseErr, kLoadName, key, handle.ErrorText()}));
  OnAssetLoaded.Invoke(key, handle);
  // Let go of it once every waiter subscribed so far has seen the failure.
  handle.Completed().Add([](const Handle<>& failed) { AssetCatalogue::Release(failed); });
}

// ---- instantiation --------------------------------------------------------------------------

AssetManager::GameObject* AssetManager::InstantiateInternal(const std::string& key,
                                                            engine::Object* original,
                                                            const Vector3& position,
                                                            const Quaternion& rotation,
                                                            Transform* parent) {
  // A null original fails this cast just like an object of another type, so both end in
  // ConversionException.
  auto* source = dynamic_cast<GameObject*>(original);
  if (!source) throw ConversionException(kCannotConvertToGameObjectText);
  GameObject* copy = engine::Instantiate(source, position, rotation, parent);
  if (!copy) return nullptr;
  // The tracker carries the key because OnTrackerDestroyed has nothing else to find the right list
  // by.
  auto* tracker = copy->AddComponent<MonoTracker>();
  tracker->key = key;
  tracker->OnDestroyed.Add(&OnTrackerDestroyed);
  _instantiatedObjects[key].emplace_back(copy);
  return copy;
}

void AssetManager::OnTrackerDestroyed(MonoTracker* tracker) {
  auto it = _instantiatedObjects.find(tracker->key);
  if (it == _instantiatedObjects.end()) return;
  GameObject* gone = tracker->gameObject();
  // Dead entries go along with the one being destroyed: from A, a dead entry and C, destroying C
  // leaves A. An emptied list is removed with its key.
  std::erase_if(it->second,
                [gone](const engine::Ref<GameObject>& r) { return !r || r.get() == gone; });
  if (it->second.empty()) _instantiatedObjects.erase(it);
}

bool AssetManager::TryInstantiateOrLoadAsync(const AssetReference& reference,
                                             const Vector3& position, const Quaternion& rotation,
                                             Transform* parent, Handle<GameObject>& handle) {
  Handle<> load;
  bool loaded = LoadObject(reference, load);
  const std::string key = reference.RuntimeKey();
  // An invalid handle cannot be chained on, so the caller gets an operation that is already
  // complete and carries the error text.
  if (!load.IsValid()) {
    handle = ResourceManager::CreateCompletedOperation<GameObject>(nullptr, InvalidLoadText(load));
    return false;
  }
  if (loaded) {
    GameObject* copy = InstantiateInternal(key, load.Result(), position, rotation, parent);
    handle = ResourceManager::CreateCompletedOperation<GameObject>(copy);
    return true;
  }
  // The load may finish long after this call has returned, so the parent is kept as a Ref instead
  // of a raw pointer, and key and pose are captured by value.
  engine::Ref<Transform> under(parent);
  handle = ResourceManager::CreateChainOperation<GameObject>(
      load, [key, position, rotation, under](const Handle<>& done) {
        GameObject* copy = InstantiateInternal(key, done.Result(), position, rotation, under.get());
        return ResourceManager::CreateCompletedOperation<GameObject>(copy);
      });
  return false;
}

bool AssetManager::TryInstantiateMultiOrLoadAsync(
    const AssetReference& reference, int count, const Vector3& position, const Quaternion& rotation,
    Transform* parent, Handle<std::vector<engine::Ref<GameObject>>>& handle) {
  using List = std::vector<engine::Ref<GameObject>>;
  Handle<> load;
  bool loaded = LoadObject(reference, load);
  const std::string key = reference.RuntimeKey();
  if (!load.IsValid()) {
    handle = ResourceManager::CreateCompletedOperation<List>({}, InvalidLoadText(load));
    return false;
  }
  engine::Ref<Transform> under(parent);
  // Shared by both paths, so the list is built alike now or later. It has count entries, with null
  // where no copy was made; a count of zero or less gives an empty list.
  auto makeAll = [key, count, position, rotation, under](const Handle<>& done) {
    List copies;
    for (int i = 0; i < count; ++i)
      copies.emplace_back(InstantiateInternal(key, done.Result(), position, rotation, under.get()));
    return ResourceManager::CreateCompletedOperation<List>(std::move(copies));
  };
  if (loaded) {
    handle = makeAll(load);
    return true;
  }
  handle = ResourceManager::CreateChainOperation<List>(load, makeAll);
  return false;
}

bool AssetManager::TryInstantiateSync(const AssetReference& reference, const Vector3& position,
                                      const Quaternion& rotation, Transform* parent,
                                      GameObject*& result) {
  // Looks at _loadedAssets alone: a key that is still loading gives false, and no load is started.
  CheckRuntimeKey(reference);
  result = nullptr;
  auto it = _loadedAssets.find(reference.RuntimeKey());
  if (it == _loadedAssets.end()) return false;
  result =
      InstantiateInternal(reference.RuntimeKey(), it->second.Result(), position, rotation, parent);
  return result != nullptr;
}

bool AssetManager::TryInstantiateMultiSync(const AssetReference& reference, int count,
                                           const Vector3& position, const Quaternion& rotation,
                                           Transform* parent, std::vector<GameObject*>& result) {
  CheckRuntimeKey(reference);
  result.clear();
  auto it = _loadedAssets.find(reference.RuntimeKey());
  if (it == _loadedAssets.end()) return false;
  // Copied out so the loop does not go through an iterator that an Unload of this key during
  // instantiation would invalidate.
  Handle<> load = it->second;
  for (int i = 0; i < count; ++i)
    result.push_back(
        InstantiateInternal(reference.RuntimeKey(), load.Result(), position, rotation, parent));
  return true;
}

// ---- labels ---------------------------------------------------------------------------------

AssetManager::Handle<std::vector<AssetManager::Handle<>>> AssetManager::LoadAssetsByLabelAsync(
    const std::string& label) {
  // The handles in the result are held by the operation. Once it is destroyed, what stays loaded
  // is what the manager holds under a GUID key.
  return ResourceManager::StartOperation<LabelLoad>(label);
}

// Searches backwards from a location to its GUID keys by resolving the keys of each locator, so
// the cost grows with the whole catalogue. A key known to two locators can appear twice.
std::vector<std::string> AssetManager::KeysOfLocation(const engine::ResourceLocation& location) {
  std::vector<std::string> keys;
  for (const auto& locator : AssetCatalogue::ResourceLocators())
    for (const std::string& key : locator->Keys()) {
      if (!CheckRuntimeKey(key)) continue;
      std::vector<engine::ResourceLocation> found;
      if (locator->Locate(key, found) && found.size() == 1 &&
          found[0].internalId == location.internalId)
        keys.push_back(key);
    }
  return keys;
}

void AssetManager::UnloadByLabel(const std::string& label) {
  // all_of is true for an empty range, so "" is refused as well as a label of spaces.
  bool blank = std::all_of(label.begin(), label.end(),
                           [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  if (blank) throw std::invalid_argument(kEmptyLabelText);
  auto locations = AssetCatalogue::LoadResourceLocationsAsync(label);
  locations.Completed().Add([label](const Handle<std::vector<engine::ResourceLocation>>& done) {
    if (done.Status() == AsyncOperationStatus::Succeeded) {
      // Works on locations, not on who loaded them, so keys loaded singly through LoadObject are
      // unloaded too. The state check before each Unload keeps repeated keys from logging a
      // warning.
      for (const auto& location : done.Result())
        for (const std::string& key : KeysOfLocation(location))
          if (IsLoading(key) || IsLoaded(key)) Unload(key);
    } else {
      Log::Error(kUnloadByLabelFailedPrefix + label + kUnloadByLabelFailedSuffix);
    }
    AssetCatalogue::Release(done);
  });
}

// ---- unload ---------------------------------------------------------------------------------

void AssetManager::Unload(const AssetReference& reference) {
  CheckRuntimeKey(reference);
  Unload(reference.RuntimeKey());
}

void AssetManager::Unload(const std::string& key) {
  CheckRuntimeKey(key);
  Handle<> handle;
  // A key is in at most one of the two maps. The entry is erased first, so code reached from the
  // steps below already sees the key as unloaded and a running load's completion is ignored.
  if (auto it = _loadingAssets.find(key); it != _loadingAssets.end()) {
    handle = it->second;
    _loadingAssets.erase(it);
  } else if (auto it2 = _loadedAssets.find(key); it2 != _loadedAssets.end()) {
    handle = it2->second;
    _loadedAssets.erase(it2);
  } else {
    Log::Warning(Format(kNotLoadingOrLoadedFormat, {_baseErr, kUnloadName, key}));
    return;
  }
  // Instances go before the handle is released, since they are copies of the asset it holds.
  DestroyAllInstances(key);
  AssetCatalogue::Release(handle);
  OnAssetUnloaded.Invoke(key);
}

void AssetManager::DestroyAllInstances(const AssetReference& reference) {
  CheckRuntimeKey(reference);
  DestroyAllInstances(reference.RuntimeKey());
}

void AssetManager::DestroyAllInstances(const std::string& key) {
  auto it = _instantiatedObjects.find(key);
  if (it == _instantiatedObjects.end()) return;
  // Destroying reaches OnTrackerDestroyed, which edits the list: walk a copy of a cleared one.
  auto instances = std::move(it->second);
  _instantiatedObjects.erase(it);
  // Newest first, and entries whose object is already gone are skipped.
  for (auto r = instances.rbegin(); r != instances.rend(); ++r)
    if (GameObject* go = r->get()) engine::Destroy(go);
}

}  // namespace tervane::Velmora::AssetManagement
