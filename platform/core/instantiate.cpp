// Instantiate: deep copy of a hierarchy, then every handle that points inside the source is
// pointed at its copy through the components' field lists.
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/engine_internal.h"
#include "platform/core/log.h"

namespace engine {

namespace {

// Applied to each copied component's field list. Only handles need work here, so every plain value
// overload leaves its field as it is.
class RemapVisitor : public FieldVisitor {
 public:
  using FieldVisitor::Value;
  explicit RemapVisitor(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}
  void Value(const char*, bool&) override {}
  void Value(const char*, int&) override {}
  void Value(const char*, int64_t&) override {}
  void Value(const char*, float&) override {}
  void Value(const char*, double&) override {}
  void Value(const char*, std::string&) override {}
  void Value(const char*, Vector2&) override {}
  void Value(const char*, Vector3&) override {}
  void Value(const char*, Vector4&) override {}
  void Value(const char*, Quaternion&) override {}
  void Value(const char*, Color&) override {}
  // A target outside the copied tree has no entry in the map, so the handle keeps pointing at it.
  // An empty handle looks up null, which is never a key, and stays empty.
  void Ref(const char*, RefBase& ref) override {
    auto it = map_.find(ref.GetObject());
    if (it != map_.end()) ref.Assign(it->second);
  }
  bool BeginObject(const char*) override { return true; }
  void EndObject() override {}
  size_t BeginArray(const char*, size_t size) override { return size; }
  void EndArray() override {}

 private:
  const std::unordered_map<const Object*, Object*>& map_;
};

#ifdef TERVANE_CLONE_CHECKS
// Each handle copied with a component while cloning, with the copy that owns it.
thread_local std::vector<std::pair<const Component*, const RefBase*>>* g_copiedRefs = nullptr;
thread_local bool g_cloning = false;  // only copies made inside a component's Clone() count

// Must run after the remap: by then a recorded handle whose target is still a key of the map was
// not reached through Fields. Needs g_copiedRefs to be set, and the clones that own the handles to
// be still there.
void ReportUnmappedRefs(const std::unordered_map<const Object*, Object*>& map) {
  for (const auto& [owner, ref] : *g_copiedRefs) {
    const Object* target = ref->GetObject();
    if (!target || !map.contains(target)) continue;
    Log::Error(std::string("Instantiate: ") + owner->TypeName() + " on \"" + owner->GetName() +
               "\" still points at \"" + target->GetName() +
               "\" in the original; a handle is missing from its field list.");
  }
}
#endif

}  // namespace

#ifdef TERVANE_CLONE_CHECKS
// The owner is stored as null because the copy is still being built; CloneTree fills it in once
// Clone returns.
void detail::NoteCopiedRef(const RefBase* ref) {
  if (g_copiedRefs && g_cloning) g_copiedRefs->emplace_back(nullptr, ref);
}
#endif

// Copies one object, then its children depth first. Each source object, transform and live
// component is entered in map with its copy, and the new components are gathered in clones, so the
// caller can remap handles once the whole tree exists.
GameObject* CoreAccess::CloneTree(const GameObject* src, Transform* parent,
                                  std::unordered_map<const Object*, Object*>& map,
                                  std::vector<Component*>& clones) {
  GameObject* go = GameObject::CreateTemplate(src->name());  // inert until placed
  go->SetTag(src->tag());
  go->SetLayer(src->layer());
  map[src] = go;
  Transform* t = go->transform();
  const Transform* st = src->transform();
  map[st] = t;
  t->SetLocalPositionAndRotation(st->localPosition(), st->localRotation());
  t->SetLocalScale(st->localScale());
  // Passing false keeps the local position, rotation and scale just copied, instead of preserving
  // the world placement.
  if (parent) t->SetParent(parent, false);
  // Starts at 1 because CreateTemplate has already given the copy its transform, which is mapped
  // and set above.
  for (size_t i = 1; i < src->components().size(); ++i) {
    const Component* sc = src->components()[i].get();
    if (!sc->IsAlive()) continue;
#ifdef TERVANE_CLONE_CHECKS
    // Marks where this component's handles begin: with 5 recorded before Clone and 3 copied by it,
    // entries 5 to 7 get this copy as owner.
    const size_t firstRef = g_copiedRefs ? g_copiedRefs->size() : 0;
    g_cloning = true;
#endif
    auto copy = sc->Clone();
#ifdef TERVANE_CLONE_CHECKS
    g_cloning = false;
    if (g_copiedRefs)
      for (size_t r = firstRef; r < g_copiedRefs->size(); ++r)
        (*g_copiedRefs)[r].first = copy.get();
#endif
    // The raw pointer is taken before the move below hands ownership to the new object.
    map[sc] = copy.get();
    clones.push_back(copy.get());
    CoreAccess::Attach(go, std::move(copy));
  }
  for (Transform* child : st->children()) CloneTree(child->gameObject(), t, map, clones);
  // A new object starts with its own flag on, so only an inactive source needs a call.
  if (!src->activeSelf()) go->SetActive(false);
  return go;
}

// Works in a fixed order: copy the tree, remap its handles, place the root, then activate it. A
// null position or rotation leaves what copying and parenting produced.
GameObject* InstantiateObject(const GameObject* original, Transform* parent,
                              bool worldPositionStays, const Vector3* position,
                              const Quaternion* rotation) {
  if (!IsAlive(original)) {
    Log::Error("The object you want to instantiate is null.");
    return nullptr;
  }
  std::unordered_map<const Object*, Object*> map;
  std::vector<Component*> clones;
#ifdef TERVANE_CLONE_CHECKS
  std::vector<std::pair<const Component*, const RefBase*>> copiedRefs;
  auto* outerRefs = std::exchange(g_copiedRefs, &copiedRefs);  // a clone's copy may instantiate
#endif
  GameObject* root = CoreAccess::CloneTree(original, nullptr, map, clones);
  RemapVisitor remap(map);
  // Waits until the whole tree is copied, since a handle in one object may point at a sibling that
  // is copied later.
  for (Component* c : clones) c->Fields(remap);
  // Only the root is renamed: "Enemy" gives "Enemy(Clone)", while its children keep their names.
  root->SetName(original->name() + "(Clone)");
#ifdef TERVANE_CLONE_CHECKS
  ReportUnmappedRefs(map);
  // copiedRefs is a local, so the pointer to it must not outlive this call; an enclosing
  // instantiate also gets its own record back.
  g_copiedRefs = outerRefs;
#endif
  Transform* t = root->transform();
  // Placement: still a template (inert) while it is moved into place.
  if (parent) {
    t->SetParent(parent, worldPositionStays);
  }
  if (position) t->SetPosition(*position);
  if (rotation) t->SetRotation(*rotation);
  // Remembered because the flag is switched off during placement. A root that was inactive stays
  // so and gets no SetActive call at the end.
  bool wasActive = root->activeSelf();
  if (wasActive) CoreAccess::SetActiveSelfQuietly(root, false);  // no lifecycle until fully placed
  CoreAccess::SetTemplateFlag(root, false);
  // A parented copy belongs to the scene of its parent's root, so only a copy without a parent is
  // added as a root.
  if (!parent) CoreAccess::AddRoot(root, CoreAccess::ActiveSceneForNewObjects());
  // Children's flags were refreshed inactive; turn the root on to run every Awake and OnEnable.
  if (wasActive) root->SetActive(true);
  return root;
}

namespace detail {
int IndexOfComponent(const Component* c) {
  if (!c || !c->gameObject()) return -1;
  const auto& comps = c->gameObject()->components();
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i].get() == c) return static_cast<int>(i);
  return -1;
}
// Gives the object to copy and the component's position in its list. For a null or destroyed
// component index becomes -1, for which MatchingComponent returns null.
GameObject* InstantiateOwner(const Component* original, int& index) {
  index = IsAlive(original) ? IndexOfComponent(original) : -1;
  if (index < 0) {
    Log::Error("The object you want to instantiate is null.");
    return nullptr;
  }
  return original->gameObject();
}

Component* MatchingComponent(GameObject* copy, int index) {
  if (!copy || index < 0 || static_cast<size_t>(index) >= copy->components().size()) return nullptr;
  return copy->components()[static_cast<size_t>(index)].get();
}
}  // namespace detail

}  // namespace engine
