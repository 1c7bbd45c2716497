#pragma once
// Engine bookkeeping shared by the core's own files; not for game code.
#include <cstddef>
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
// Unloaded scenes still held (until the end of the frame that unloaded them).
size_t RetiredSceneCount();
}  // namespace internal
}  // namespace engine
