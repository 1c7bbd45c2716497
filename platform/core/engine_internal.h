#pragma once
// The engine's one internal access type: the core's classes keep their bookkeeping private and
// befriend CoreAccess, whose operations keep flags, lists and versions consistent. For the core's
// own files (loop, destruction, scenes, cloning, routines); never for game code.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
class Component;
class Object;
class Scene;
class Transform;

struct CoreAccess {
  // Objects and scenes.
  static void RegisterObject(std::unique_ptr<GameObject> object);
  static Scene* ActiveSceneForNewObjects();
  static void AddRoot(GameObject* go, Scene* scene);
  static void RemoveRoot(GameObject* go);
  static void SetTemplateFlag(GameObject* go, bool isTemplate);
  static void SetActiveSelfQuietly(GameObject* go, bool active);
  // Unloaded scenes still held (until the end of the frame that unloaded them).
  static size_t RetiredSceneCount();
  static std::vector<GameObject*>& RootsOf(Scene* scene);

  // Component lifecycle.
  static void ActivateComponent(Component* c);
  static void DeactivateComponent(Component* c);
  static void OnComponentEnabledChanged(Component* c);
  static void StopRoutinesOf(Component* c);
  static std::vector<uint32_t>& RoutinesOf(Component* c);
  static void Attach(GameObject* go, std::unique_ptr<Component> c);
  static void WakeTrees(const std::vector<GameObject*>& roots);
  // A parent link changed, or a component was added or marked destroyed.
  static void StructureChanged();

  // The step lists (FixedUpdate, Update, LateUpdate) and pending Starts.
  static void AddToList(Component* c, int hook);
  static void RemoveFromList(Component* c, int hook);
  static void Compact(int hook);
  template <class Call>
  static void RunList(int hook, Call call);
  static void AddToLists(Component* c);
  static void RemoveFromLists(Component* c);
  static void RunStarts();

  // Destruction.
  static void DisableTree(GameObject* go);
  static void CollectTree(GameObject* go, std::vector<GameObject*>& out);
  static void DestroyComponentNow(Component* c);
  // Every OnDisable of the trees, then every OnDestroy; then their handles read as none.
  static void DestroyTrees(const std::vector<GameObject*>& roots);
  static void DestroyNow(Object* o);
  static void FlushDead();
  static void ProcessDestroyQueue();
  static bool VisitTree(GameObject* go, const std::function<bool(GameObject*)>& visit,
                        bool includeInactive);

  // Cloning.
  static GameObject* CloneTree(const GameObject* src, Transform* parent,
                               std::unordered_map<const Object*, Object*>& map,
                               std::vector<Component*>& clones);
};

}  // namespace engine
