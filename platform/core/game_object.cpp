/*
 * Keeps each object's place in the hierarchy and its cached active state, from which component
 * activation follows. Creation, SetActive and Attach all lead to that state: ComputeActive derives
 * it from the parent's cached flag, and RefreshActive pushes a change down the tree, parents
 * before children. Waking first marks whole trees and then activates components, while going
 * inactive handles one object at a time. Loops that run component code walk lists of Ref handles,
 * because that code may destroy objects or change the lists.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"
#include "platform/core/engine_internal.h"
#include "platform/core/log.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/scene.h"

namespace engine {

GameObject::GameObject(std::string name, bool isTemplate)
    : name_(std::move(name)), isTemplate_(isTemplate) {
  auto t = std::make_unique<Transform>();
  // Taken before the move below empties t. The transform is thereby the first entry in
  // components_, and the list owns it.
  transform_ = t.get();
  t->gameObject_ = this;
  t->transform_ = transform_;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), false));
  GameObject* go = owned.get();
  CoreAccess::RegisterObject(std::move(owned));
  if (parent) {
    // A child of a template becomes a template too, so ComputeActive keeps it inactive.
    go->isTemplate_ = parent->gameObject()->isTemplate_;
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_);
    CoreAccess::StructureChanged();
    go->transform_->MarkDirty();
  } else {
    CoreAccess::AddRoot(go, CoreAccess::ActiveSceneForNewObjects());
  }
  // Comes last because ComputeActive needs the parent link or the root's scene to be in place.
  go->RefreshActive();
  return go;
}

// The object joins no scene's roots, and its template flag holds it inactive, so components
// attached to it are not activated.
GameObject* GameObject::CreateTemplate(std::string name) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), true));
  GameObject* go = owned.get();
  CoreAccess::RegisterObject(std::move(owned));
  return go;
}

// Read from the topmost ancestor, so reparenting a subtree needs no scene update on its
// descendants.
Scene* GameObject::scene() const {
  const Transform* t = transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject()->scene_;
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error(
        "A game object can only be in one layer. The layer needs to be in the range [0...31]");
    return;
  }
  if (layer == layer_) return;
  layer_ = layer;
  transform_->ReportChange();
}

// Under an inactive parent this only records the flag; the object wakes later, when the parent
// does.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  RefreshActive();
}

bool GameObject::ComputeActive() const {
  bool parentActive;
  if (transform_->parent())
    parentActive = transform_->parent()->gameObject()->activeInHierarchy_;
  else
    parentActive = scene_ != nullptr && scene_->isLoaded();
  return !isTemplate_ && activeSelf_ && parentActive;
}

// The flag must be set before the recursion, since each child's ComputeActive reads it. An
// inactive child ends the walk there, leaving its whole subtree out of woken.
void GameObject::MarkActiveTree(std::vector<Ref<GameObject>>& woken) {
  if (destroyed_ || activeInHierarchy_ || !ComputeActive()) return;
  activeInHierarchy_ = true;
  woken.emplace_back(this);
  for (Transform* t : transform_->children()) t->gameObject()->MarkActiveTree(woken);
}

void GameObject::WakeTrees(const std::vector<GameObject*>& roots) {
  // Every woken object reads as active before the first Awake runs, as in a loaded scene.
  std::vector<Ref<GameObject>> woken;
  for (GameObject* r : roots)
    if (engine::IsAlive(r)) r->MarkActiveTree(woken);
  for (auto& ref : woken) {
    GameObject* go = ref.get();
    // An earlier callback may have destroyed this object or switched it off since it was marked.
    if (!go || !go->activeInHierarchy_) continue;
    std::vector<Ref<Component>> comps;
    comps.reserve(go->components_.size());
    for (auto& c : go->components_) comps.emplace_back(c.get());
    for (auto& cref : comps) {
      Component* c = cref.get();
      if (!c || !go->activeInHierarchy_) break;
      CoreAccess::ActivateComponent(c);
    }
  }
}

void GameObject::RefreshActive() {
  if (destroyed_) return;
  bool now = ComputeActive();
  if (now == activeInHierarchy_) return;
  if (now) {
    WakeTrees({this});
    return;
  }
  // Cleared before any callback, so components already see the object as inactive and the children
  // below compute false from it.
  activeInHierarchy_ = false;
  std::vector<Ref<Component>> comps;
  comps.reserve(components_.size());
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& ref : comps)
    if (Component* c = ref.get()) {
      CoreAccess::StopRoutinesOf(c);
      CoreAccess::DeactivateComponent(c);
    }
  // Gathered only after the component callbacks, so children they added or removed are accounted
  // for.
  std::vector<Ref<GameObject>> kids;
  for (Transform* t : transform_->children()) kids.emplace_back(t->gameObject());
  for (auto& k : kids)
    if (GameObject* g = k.get()) g->RefreshActive();
}

namespace {
uint64_t gStructureVersion = 1;
}  // namespace

uint64_t GameObject::structureVersion() { return gStructureVersion; }
// Equal readings of the version mean that no structural change was reported between them.
void CoreAccess::StructureChanged() { ++gStructureVersion; }

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->transform_ = transform_;
  components_.push_back(std::move(component));
  CoreAccess::StructureChanged();
  // Runs after linking and listing, so the component's own callbacks can already reach its object
  // and transform.
  if (activeInHierarchy_) CoreAccess::ActivateComponent(c);
}

// Returns true if at least one component had a handler for the name. Active state is not checked,
// so inactive objects receive messages too.
bool GameObject::SendMessage(std::string_view name, const MessageArg& arg) {
  bool handled = false;
  std::vector<Ref<Component>> comps;
  for (auto& c : components_) comps.emplace_back(c.get());
  std::string key(name);
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || c->destroyed_ || !c->messages_) continue;
    auto it = c->messages_->find(key);
    if (it == c->messages_->end()) continue;
    handled = true;
    // Copied so that the call survives a handler that replaces or removes its own entry.
    auto handler = it->second;
    handler(arg);
  }
  return handled;
}

namespace {
// The first active object, in ForEachGameObject's order, that matches.
template <class Match>
GameObject* FirstActive(Match match) {
  GameObject* found = nullptr;
  ForEachGameObject(
      [&](GameObject* go) {
        if (!match(go)) return true;
        found = go;
        // False ends the walk at the first match; true continues it.
        return false;
      },
      false);
  return found;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  return FirstActive([name](GameObject* go) { return go->name_ == name; });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  return FirstActive([tag](GameObject* go) { return go->tag_ == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  ForEachGameObject(
      [&](GameObject* go) {
        if (go->tag_ == tag) out.push_back(go);
        return true;
      },
      false);
  return out;
}

}  // namespace engine

namespace engine {

void CoreAccess::Attach(GameObject* go, std::unique_ptr<Component> c) { go->Attach(std::move(c)); }
void CoreAccess::WakeTrees(const std::vector<GameObject*>& roots) { GameObject::WakeTrees(roots); }
// Runs no callbacks and leaves activeInHierarchy_ as it was until RefreshActive or WakeTrees
// recomputes it.
void CoreAccess::SetActiveSelfQuietly(GameObject* go, bool active) { go->activeSelf_ = active; }

}  // namespace engine
