#pragma once
// Scenes and the build list. A load replaces the loaded scene at the start of the next frame; the
// old scene's objects get every OnDisable, then every OnDestroy.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend struct CoreAccess;
  friend class SceneManager;
  std::string name_;
  int buildIndex_ = -1;
  bool loaded_ = true;
  std::vector<GameObject*> roots_;
};

// Progress of an asynchronous scene load.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  // While false the load stops at 0.9 and the scene is not activated.
  bool allowSceneActivation = true;
  std::function<void(AsyncOperation&)> completed;

 private:
  friend class SceneManager;
  bool done_ = false;
  float progress_ = 0;
  int framesLeft_ = 0;
  int buildIndex_ = -1;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  // The build list, in index order.
  static int AddToBuild(std::string name, SceneBuilder builder);
  static void ClearBuild();
  static int sceneCountInBuildSettings();
  static int BuildIndexOf(std::string_view name);

  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Frames an asynchronous load takes before it may activate (tests and content set it).
  static void SetAsyncLoadFrames(int frames);

  static Scene& GetActiveScene();
  // The scene that objects marked to survive loads move to.
  static Scene& dontDestroyOnLoadScene();
  static void DontDestroyOnLoad(GameObject* object);
  static bool IsLoadPending();

 private:
  friend class Engine;
  static void ProcessPendingLoad();  // frame start
  static void ActivateScene(int index);
  static void ReleaseRetired();  // frame end
  static void Reset();
};

// Shorthand kept next to the scene rules.
inline void DontDestroyOnLoad(GameObject* object) { SceneManager::DontDestroyOnLoad(object); }

}  // namespace engine
