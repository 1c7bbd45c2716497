#pragma once
// Engine bookkeeping shared by the core's own files; not for game code.
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Component;
class Scene;

namespace internal {
void RegisterObject(std::unique_ptr<GameObject> object);
void AddRoot(GameObject* go, Scene* scene);
void RemoveRoot(GameObject* go);
void SetTemplateFlag(GameObject* go, bool isTemplate);
void ActivateComponent(Component* c);
void DeactivateComponent(Component* c);
void OnComponentEnabledChanged(Component* c);
void StopRoutinesOf(Component* c);
// Every OnDisable of the trees, then every OnDestroy; then their handles read as none.
void DestroyTrees(const std::vector<GameObject*>& roots);
Scene* ActiveSceneForNewObjects();
}  // namespace internal
}  // namespace engine
