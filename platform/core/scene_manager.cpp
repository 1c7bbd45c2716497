// The build list and scene loads: a load replaces the active scene at the next frame start.
#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/engine_internal.h"
#include "platform/core/log.h"

namespace engine {

namespace {

// An asynchronous load holds here until its scene may activate.
constexpr float kLoadedProgress = 0.9f;

// One slot of the build list. Its position in the vector is the build index, and the builder fills
// an empty scene each time that index is loaded.
struct BuildEntry {
  std::string name;
  SceneBuilder builder;
};

// All scene state in one place. At most one load waits at a time: pendingIndex and pendingAsync
// are never both set, because each kind of request clears the other.
struct SceneState {
  std::vector<BuildEntry> build;
  std::unique_ptr<Scene> active;
  std::unique_ptr<Scene> ddol;
  int pendingIndex = -1;
  std::shared_ptr<AsyncOperation> pendingAsync;
  int asyncFrames = 2;
  // Unloaded scenes, kept until the frame that unloaded them ends: handles and pointers to an
  // old scene object stay valid that long.
  std::vector<std::unique_ptr<Scene>> retired;
};

// Built on first use, so other static initializers may call in here whatever order they run in.
SceneState& SS() {
  static SceneState s;
  return s;
}

}  // namespace

int SceneManager::AddToBuild(std::string name, SceneBuilder builder) {
  SS().build.push_back({std::move(name), std::move(builder)});
  return static_cast<int>(SS().build.size()) - 1;
}

void SceneManager::ClearBuild() { SS().build.clear(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(SS().build.size()); }

// Linear search; with duplicate names the lowest index wins. Returns -1 when nothing matches,
// which the by-name loaders turn into a logged error.
int SceneManager::BuildIndexOf(std::string_view name) {
  for (size_t i = 0; i < SS().build.size(); ++i)
    if (SS().build[i].name == name) return static_cast<int>(i);
  return -1;
}

// Creates an empty scene on demand, so callers get a valid reference before any load.
// ActivateScene tests the pointer itself instead, so it does not create a scene just to unload it.
Scene& SceneManager::GetActiveScene() {
  auto& s = SS();
  if (!s.active) {
    s.active = std::make_unique<Scene>();
    s.active->name_ = "Untitled";
  }
  return *s.active;
}

Scene& SceneManager::dontDestroyOnLoadScene() {
  auto& s = SS();
  if (!s.ddol) {
    s.ddol = std::make_unique<Scene>();
    s.ddol->name_ = "DontDestroyOnLoad";
  }
  return *s.ddol;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
  if (!IsAlive(object)) return;
  if (object->transform()->parent()) {
    Log::Warning(
        "DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  Scene* target = &dontDestroyOnLoadScene();
  if (object->scene() == target) return;
  // Leave the old root list before joining the new one. ActivateScene destroys only the active
  // scene's roots, so an object listed here outlives the load.
  CoreAccess::RemoveRoot(object);
  CoreAccess::AddRoot(object, target);
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it is not in the build list");
    return;
  }
  // Only recorded here, so the caller's scene stays intact until ProcessPendingLoad runs. A later
  // request replaces an earlier one, and a waiting asynchronous load is dropped.
  SS().pendingIndex = buildIndex;
  SS().pendingAsync.reset();
}

void SceneManager::LoadScene(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + std::string(name) +
               "' couldn't be loaded because it is not in the build list");
    return;
  }
  LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it is not in the build list");
    return nullptr;
  }
  op->buildIndex_ = buildIndex;
  // The count is copied at the request, so a later SetAsyncLoadFrames does not change how long
  // this load takes.
  op->framesLeft_ = SS().asyncFrames;
  SS().pendingAsync = op;
  SS().pendingIndex = -1;
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + std::string(name) +
               "' couldn't be loaded because it is not in the build list");
    return nullptr;
  }
  return LoadSceneAsync(index);
}

void SceneManager::SetAsyncLoadFrames(int frames) { SS().asyncFrames = std::max(0, frames); }

bool SceneManager::IsLoadPending() {
  return SS().pendingIndex >= 0 || SS().pendingAsync != nullptr;
}

void SceneManager::ActivateScene(int index) {
  auto& s = SS();
  // Unload: every OnDisable of the old scene, then every OnDestroy.
  if (s.active) {
    // A copy of the list, so the teardown does not walk a vector that may change under it.
    auto roots = s.active->GetRootGameObjects();
    CoreAccess::DestroyTrees(roots);
  }
  auto scene = std::make_unique<Scene>();
  scene->name_ = s.build[index].name;
  scene->buildIndex_ = index;
  scene->loaded_ = false;  // objects wait for the whole scene before their Awake
  if (s.active) {
    // The old scene is parked rather than freed; ReleaseRetired drops it at the end of the frame.
    s.retired.push_back(std::move(s.active));
  }
  // Installed before the builder runs, so GetActiveScene already names the new scene while its
  // objects are created.
  s.active = std::move(scene);
  s.build[index].builder(*s.active);
  s.active->loaded_ = true;
  CoreAccess::WakeTrees(s.active->GetRootGameObjects());
}

void SceneManager::ProcessPendingLoad() {
  auto& s = SS();
  if (s.pendingIndex >= 0) {
    int index = s.pendingIndex;
    // Cleared before activation, so a load requested by code that runs during it is kept for the
    // next frame start.
    s.pendingIndex = -1;
    ActivateScene(index);
    return;
  }
  if (auto op = s.pendingAsync) {
    if (op->framesLeft_ > 0) {
      --op->framesLeft_;
      // With 2 frames, progress reads 0.45 after the first step and 0.9 after the second; the
      // third call activates. The floor of 1 prevents a division by zero if the setting drops to 0
      // during a load.
      int total = std::max(1, SS().asyncFrames);
      op->progress_ = kLoadedProgress *
                      (1.0f - static_cast<float>(op->framesLeft_) / static_cast<float>(total));
      return;
    }
    op->progress_ = kLoadedProgress;
    // The operation stays pending and is asked again at each frame start until the flag is set.
    if (!op->allowSceneActivation) return;
    // Our own op reference keeps the operation alive past this reset. As above, clearing first
    // preserves a request made during activation.
    s.pendingAsync.reset();
    ActivateScene(op->buildIndex_);
    op->progress_ = 1.0f;
    // Set only after the new scene's objects were woken, so code running in that step still reads
    // the operation as unfinished.
    op->done_ = true;
    if (op->completed) op->completed(*op);
  }
}

void SceneManager::ReleaseRetired() { SS().retired.clear(); }

size_t CoreAccess::RetiredSceneCount() { return SS().retired.size(); }
std::vector<GameObject*>& CoreAccess::RootsOf(Scene* scene) { return scene->roots_; }

// Drops scenes and pending loads and restores the default frame count, but keeps the build list.
void SceneManager::Reset() {
  auto& s = SS();
  s.retired.clear();
  s.active.reset();
  s.ddol.reset();
  s.pendingIndex = -1;
  s.pendingAsync.reset();
  s.asyncFrames = 2;
}

}  // namespace engine
