/*
 * Keeps one process-wide table of entries keyed by name and turns keys into asynchronous
 * operations over it. A request goes from key to locations to LoadLocation, which joins a live
 * load or starts a LoadOperation that counts down frames and then builds. Group and instantiation
 * operations wait on such loads through Completed and give back their references when destroyed.
 * The tables of loads and instances hold weak pointers, so being listed there keeps no operation
 * alive.
 */
#include "platform/assets/asset_catalogue.h"

#include <algorithm>
#include <map>

#include "platform/assets/asset_guid.h"
#include "platform/assets/invalid_key_exception.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

struct Entry {
  std::string guid;
  std::string name;
  ResourceKind kind = ResourceKind::Template;
  Resources::TemplateBuilder builder;
  Resources::AssetFactory factory;
  std::vector<std::string> labels;
  int builds = 0;
};

class LoadOperation;
class InstantiationOperation;

struct CatalogueState {
  std::map<std::string, Entry, std::less<>> entries;
  std::shared_ptr<ResourceLocator> locator =
      std::make_shared<ResourceLocator>(AssetCatalogue::kCatalogueLocatorId);
  std::vector<std::shared_ptr<ResourceLocator>> locators{locator};
  std::map<std::string, std::weak_ptr<AsyncOperationBase>, std::less<>> loads;
  std::map<int, std::weak_ptr<AsyncOperationBase>> instances;
  int loadFrames = 1;
  std::map<std::string, int, std::less<>> keyFrames;
  std::map<std::string, std::string, std::less<>> failures;
};

// Never destroyed, like the operations that refer to it.
CatalogueState& C() {
  static CatalogueState* state = new CatalogueState;
  return *state;
}

const std::string* FailureFor(std::initializer_list<std::string_view> keys) {
  auto& c = C();
  for (std::string_view k : keys) {
    auto it = c.failures.find(k);
    if (it != c.failures.end()) return &it->second;
  }
  return nullptr;
}

// The first key with its own setting wins, whatever later keys say. With a label set to 5 and the
// name to 2, a load asked for by label takes 5 frames; with no match the default applies.
int FramesFor(std::initializer_list<std::string_view> keys) {
  auto& c = C();
  for (std::string_view k : keys) {
    auto it = c.keyFrames.find(k);
    if (it != c.keyFrames.end()) return std::max(1, it->second);
  }
  return std::max(1, c.loadFrames);
}

// One entry's load: builds the template or asset when its frames have passed, owns it, and
// destroys it when the last reference goes.
class LoadOperation : public AsyncOperationOf<Object> {
 public:
  LoadOperation(ResourceLocation location, std::string requestedKey)
      : location_(std::move(location)), requestedKey_(std::move(requestedKey)) {
    SetDebugName("Load(" + location_.internalId + ")");
  }

 protected:
  void Execute() override {
    auto it = C().entries.find(location_.internalId);
    std::string_view guid = it != C().entries.end() ? std::string_view(it->second.guid) : "";
    framesTotal_ = framesLeft_ = FramesFor({requestedKey_, guid, location_.internalId});
    RequestUpdates();
  }
  void Update() override {
    // With 3 frames, two updates return early and the third builds; with 1, the first update
    // builds.
    if (--framesLeft_ > 0) return;
    Build();
  }
  float Progress() const override {
    return framesTotal_ > 0 ? 1.0f - static_cast<float>(framesLeft_) / framesTotal_ : 0.0f;
  }
  void Destroy() override {
    auto& loads = C().loads;
    auto it = loads.find(location_.internalId);
    // A failed load may have been replaced in the table by a newer one for the same entry, so the
    // slot is erased only if it still points here.
    if (it != loads.end() && it->second.lock().get() == this) loads.erase(it);
    if (GameObject* go = template_.get()) DestroyImmediate(go);
    template_ = nullptr;
    // Balances the OnEnable in Build and must come before the reset, which deletes the asset.
    if (asset_) asset_->OnDisable();
    asset_.reset();
  }

 private:
  void Build() {
    // The entry is looked up anew at build time, since it may have changed during the wait: a
    // replaced one builds from its new registration, a cleared one ends in InvalidKeyException.
    auto it = C().entries.find(location_.internalId);
    if (it == C().entries.end()) {
      Complete(nullptr, false, {},
               std::make_exception_ptr(InvalidKeyException(requestedKey_, "Object")));
      return;
    }
    Entry& e = it->second;
    if (const std::string* failure = FailureFor({requestedKey_, e.guid, e.name})) {
      Complete(nullptr, false, *failure);
      return;
    }
    ++e.builds;
    if (e.kind == ResourceKind::Template) {
      GameObject* go = e.builder ? e.builder() : nullptr;
      if (!go) {
        Complete(nullptr, false, "Template '" + e.name + "' could not be built");
        return;
      }
      if (!go->isTemplate()) Log::Warning("Template '" + e.name + "' was built inside a scene");
      go->SetName(e.name);
      template_ = go;
      Complete(go, true);
    } else {
      asset_ = e.factory ? e.factory() : nullptr;
      if (!asset_) {
        Complete(nullptr, false, "Asset '" + e.name + "' could not be made");
        return;
      }
      asset_->name = e.name;
      asset_->OnEnable();
      Complete(asset_.get(), true);
    }
  }

  ResourceLocation location_;
  // The key of the request that started the load; requests that join it later do not change which
  // frame setting or failure applies.
  std::string requestedKey_;
  int framesTotal_ = 1;
  int framesLeft_ = 1;
  Ref<GameObject> template_;
  std::unique_ptr<ScriptableObject> asset_;
};

// Loads a template, then places a copy of it; owns the copy.
class InstantiationOperation : public AsyncOperationOf<GameObject> {
 public:
  InstantiationOperation(AsyncOperationHandle<GameObject> load, Vector3 position,
                         Quaternion rotation, Transform* parent)
      : load_(std::move(load)), position_(position), rotation_(rotation), parent_(parent) {
    SetDebugName("Instantiate(" + load_.DebugName() + ")");
  }

 protected:
  void Execute() override {
    // Completed().Add subscribes nothing on an empty or released handle, so without this check the
    // operation would never finish.
    if (!load_.IsValid()) {
      Complete(nullptr, false, "Cannot instantiate from an invalid load.");
      return;
    }
    // A shared pointer in the handler would form a cycle, from this operation through load_ to the
    // load's subscribers and back, and keep both alive while the load holds its subscribers.
    std::weak_ptr<AsyncOperationBase> self = WeakSelf();
    load_.Completed().Add([self](const AsyncOperationHandle<GameObject>&) {
      if (auto op = self.lock()) static_cast<InstantiationOperation*>(op.get())->OnLoaded();
    });
  }
  void Destroy() override {
    if (GameObject* go = instance_.get()) {
      C().instances.erase(go->GetInstanceID());
      // Qualified because the member Destroy hides the free function. The copy is given up before
      // the load is released, as that release may destroy the template it was copied from.
      engine::Destroy(go);
    }
    instance_ = nullptr;
    ResourceManager::Release(load_);
    load_ = {};
  }
  float Progress() const override { return load_.PercentComplete(); }

 private:
  void OnLoaded() {
    // The operation can be released while its load is still running; a copy made after that would
    // have no Destroy call left to remove it.
    if (isReleased() || isDone()) return;
    GameObject* original = load_.Result();
    if (load_.Status() != AsyncOperationStatus::Succeeded || !original) {
      Complete(nullptr, false, load_.ErrorText(), load_.OperationException());
      return;
    }
    // parent_ is a Ref, so a parent destroyed during the wait reads null and the copy is made
    // without one.
    Transform* parent = parent_.get();
    GameObject* copy = Instantiate(original, position_, rotation_, parent);
    instance_ = copy;
    if (copy) C().instances[copy->GetInstanceID()] = WeakSelf();
    Complete(copy, copy != nullptr, copy ? std::string() : "Instantiation failed");
  }

  AsyncOperationHandle<GameObject> load_;
  Vector3 position_;
  Quaternion rotation_;
  Ref<Transform> parent_;
  Ref<GameObject> instance_;
};

// Waits for a set of loads; completes with their results in order.
class GroupOperation : public AsyncOperationOf<std::vector<Ref<Object>>> {
 public:
  explicit GroupOperation(std::vector<AsyncOperationHandle<>> loads) : loads_(std::move(loads)) {
    SetDebugName("Group");
  }

 protected:
  void Execute() override {
    // With no loads no callback would ever arrive, so an empty group succeeds at once.
    // LoadAssetsAsync therefore reports success with no results for an unknown key.
    if (loads_.empty()) {
      Complete({}, true);
      return;
    }
    std::weak_ptr<AsyncOperationBase> self = WeakSelf();
    for (auto& load : loads_)
      load.Completed().Add([self](const AsyncOperationHandle<>&) {
        if (auto op = self.lock()) static_cast<GroupOperation*>(op.get())->OnOneDone();
      });
  }
  void Destroy() override {
    for (auto& load : loads_) ResourceManager::Release(load);
    loads_.clear();
  }
  float Progress() const override {
    if (loads_.empty()) return 0;
    float sum = 0;
    for (auto& load : loads_) sum += load.PercentComplete();
    return sum / static_cast<float>(loads_.size());
  }

 private:
  void OnOneDone() {
    // Each load calls back, and when several end together more than one call can find all of them
    // done; only the first may complete the group.
    if (isReleased() || isDone()) return;
    for (auto& load : loads_)
      if (!load.IsDone()) return;
    std::vector<Ref<Object>> results;
    for (auto& load : loads_) {
      // The first failure in list order is reported, not the first in time: with A loaded and B
      // and C failed, the group takes B's error and drops A's result.
      if (load.Status() != AsyncOperationStatus::Succeeded) {
        Complete({}, false, load.ErrorText(), load.OperationException());
        return;
      }
      results.emplace_back(load.Result());
    }
    Complete(std::move(results), true);
  }

  std::vector<AsyncOperationHandle<>> loads_;
};

// The lookup of a key's locations, answered at the next frame start.
class LocationsOperation : public AsyncOperationOf<std::vector<ResourceLocation>> {
 public:
  explicit LocationsOperation(std::string key) : key_(std::move(key)) {
    SetDebugName("Locations(" + key_ + ")");
  }

 protected:
  void Execute() override { RequestUpdates(); }
  void Update() override {
    if (const std::string* failure = FailureFor({key_})) {
      Complete({}, false, *failure);
      return;
    }
    std::vector<ResourceLocation> locations;
    // Runs at the update, so entries registered since the request are found. The return value is
    // ignored because an unknown key counts as success with an empty list.
    AssetCatalogue::Locate(key_, locations);
    Complete(std::move(locations), true);
  }

 private:
  std::string key_;
};

void AddEntry(Entry entry) {
  auto& c = C();
  if (entry.guid.empty()) entry.guid = AssetGuid::FromName(entry.name);
  c.locator->RemoveEntry(entry.name);
  // The name serves as internalId, by which LoadOperation finds the entry and LoadLocation the
  // live load. Adding this one location under guid, name and labels lets all of them lead to the
  // same load.
  ResourceLocation location{entry.name, entry.name, entry.kind};
  c.locator->Add(entry.guid, location);
  c.locator->Add(entry.name, location);
  for (auto& label : entry.labels) c.locator->Add(label, location);
  std::string name = entry.name;
  // Replacing an entry also restarts its build count at 0. A load that already succeeded and is
  // still alive goes on being shared, so the new builder is not used until that one has gone.
  c.entries[name] = std::move(entry);
}

}  // namespace

void AssetCatalogue::RegisterTemplate(std::string guid, std::string name,
                                      Resources::TemplateBuilder builder,
                                      std::vector<std::string> labels) {
  AddEntry({.guid = std::move(guid),
            .name = std::move(name),
            .kind = ResourceKind::Template,
            .builder = std::move(builder),
            .labels = std::move(labels)});
}

void AssetCatalogue::RegisterAsset(std::string guid, std::string name,
                                   Resources::AssetFactory factory,
                                   std::vector<std::string> labels) {
  AddEntry({.guid = std::move(guid),
            .name = std::move(name),
            .kind = ResourceKind::Asset,
            .factory = std::move(factory),
            .labels = std::move(labels)});
}

std::string AssetCatalogue::GuidOf(std::string_view name) {
  auto it = C().entries.find(name);
  return it != C().entries.end() ? it->second.guid : std::string();
}

void AssetCatalogue::ClearCatalogue() {
  auto& c = C();
  c.entries.clear();
  c.locator->Clear();
  c.loadFrames = 1;
  c.keyFrames.clear();
  c.failures.clear();
}

const std::vector<std::shared_ptr<ResourceLocator>>& AssetCatalogue::ResourceLocators() {
  return C().locators;
}

bool AssetCatalogue::Locate(std::string_view key, std::vector<ResourceLocation>& locations) {
  bool found = false;
  // The call must stand left of ||: the other way round, the first hit would skip the remaining
  // locators.
  for (auto& locator : C().locators) found = locator->Locate(key, locations) || found;
  return found;
}

AsyncOperationHandle<std::vector<ResourceLocation>> AssetCatalogue::LoadResourceLocationsAsync(
    std::string_view key) {
  return ResourceManager::StartOperation<LocationsOperation>(std::string(key));
}

// Takes the first location of a fitting kind. For a label on an asset and then a template, a
// GameObject request has kinds 1: the asset's bit 2 does not match and is passed over, the
// template's bit 1 does.
AsyncOperationHandle<> AssetCatalogue::LoadObject(std::string_view key, int kinds,
                                                  const char* typeName) {
  std::vector<ResourceLocation> locations;
  Locate(key, locations);
  for (auto& location : locations) {
    int bit = location.kind == ResourceKind::Template ? kTemplateBit : kAssetBit;
    if (kinds & bit) return LoadLocation(location, std::string(key));
  }
  return ResourceManager::CreateCompletedOperationWithException<Object>(
      nullptr, std::make_exception_ptr(InvalidKeyException(std::string(key), typeName)));
}

// Either path gives the caller one reference, by Acquire on a shared load or as the starting count
// of a new one, so each call needs one Release to match.
AsyncOperationHandle<> AssetCatalogue::LoadLocation(const ResourceLocation& location,
                                                    std::string requestedKey) {
  auto& loads = C().loads;
  auto it = loads.find(location.internalId);
  if (it != loads.end())
    if (auto op = it->second.lock())
      if (!op->isReleased() && op->status() != AsyncOperationStatus::Failed) {
        AsyncOperationHandle<> shared(op);
        ResourceManager::Acquire(shared);
        return shared;
      }
  auto handle = ResourceManager::StartOperation<LoadOperation>(location, std::move(requestedKey));
  loads[location.internalId] = handle.operation();
  return handle;
}

AsyncOperationHandle<std::vector<Ref<Object>>> AssetCatalogue::LoadAssetsAsync(
    std::string_view key) {
  std::vector<ResourceLocation> locations;
  Locate(key, locations);
  std::vector<AsyncOperationHandle<>> loads;
  for (auto& location : locations) loads.push_back(LoadLocation(location, std::string(key)));
  return ResourceManager::StartOperation<GroupOperation>(std::move(loads));
}

AsyncOperationHandle<GameObject> AssetCatalogue::InstantiateAsync(std::string_view key,
                                                                  const Vector3& position,
                                                                  const Quaternion& rotation,
                                                                  Transform* parent) {
  auto load = LoadAssetAsync<GameObject>(key);
  return ResourceManager::StartOperation<InstantiationOperation>(std::move(load), position,
                                                                 rotation, parent);
}

bool AssetCatalogue::ReleaseInstance(GameObject* instance) {
  if (!instance) return false;
  auto& instances = C().instances;
  auto it = instances.find(instance->GetInstanceID());
  if (it == instances.end()) return false;
  auto op = it->second.lock();
  // Erased before the release, so a second call for the same copy returns false instead of
  // dropping another reference.
  instances.erase(it);
  if (!op) return false;
  ResourceManager::Release(AsyncOperationHandle<>(op));
  return true;
}

void AssetCatalogue::SetLoadFrames(int frames) { C().loadFrames = std::max(1, frames); }
int AssetCatalogue::LoadFrames() { return C().loadFrames; }
void AssetCatalogue::SetLoadFrames(std::string_view key, int frames) {
  C().keyFrames[std::string(key)] = std::max(1, frames);
}
// Read when a load builds, so one still waiting fails too, while one that already succeeded stays
// as it is and goes on being shared.
void AssetCatalogue::SetLoadFailure(std::string_view key, std::string errorText) {
  C().failures[std::string(key)] = std::move(errorText);
}
void AssetCatalogue::ClearLoadFailure(std::string_view key) {
  auto it = C().failures.find(key);
  if (it != C().failures.end()) C().failures.erase(it);
}
void AssetCatalogue::ClearLoadFailures() { C().failures.clear(); }

int AssetCatalogue::BuildCount(std::string_view name) {
  auto it = C().entries.find(name);
  return it != C().entries.end() ? it->second.builds : 0;
}

}  // namespace engine
