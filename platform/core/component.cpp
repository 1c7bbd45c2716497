/*
 * Implements the part of a component that user code calls: enabling, routines and message
 * handlers. Changes of state are passed on to CoreAccess and routines to RoutineScheduler, which
 * do the actual work.
 */
#include "platform/core/component.h"

#include "platform/core/engine_internal.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/routine_scheduler.h"

namespace engine {

// Engine state is not copied: the copy is a fresh component with the same settings.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

std::string Component::GetName() const { return gameObject_ ? gameObject_->name() : std::string(); }

const std::string& Component::tag() const { return gameObject_->tag(); }

bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already changed here, as OnComponentEnabledChanged reads it to choose between
  // activating and deactivating.
  CoreAccess::OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyed_;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!routine) return {};
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    Log::Error("Routine couldn't be started because the game object '" + GetName() +
               "' is inactive!");
    return {};  // the frame is freed with `routine`
  }
  // Release hands the frame to the scheduler, so `routine` no longer frees it on return.
  return RoutineScheduler::Start(this, routine.Release());
}

void Component::StopRoutine(RoutineHandle& handle) {
  RoutineScheduler::Stop(handle);
  // Clears the caller's handle too; the const overload leaves it as it is.
  handle = {};
}

void Component::StopRoutine(const RoutineHandle& handle) { RoutineScheduler::Stop(handle); }

void Component::StopAllRoutines() { RoutineScheduler::StopAll(this); }

// The map is made at the first registration, so components without handlers carry just a null
// pointer. Registering a name again replaces its handler.
void Component::RegisterMessage(std::string name, MessageHandler handler) {
  if (!messages_) messages_ = std::make_unique<std::unordered_map<std::string, MessageHandler>>();
  (*messages_)[std::move(name)] = std::move(handler);
}

}  // namespace engine

namespace engine {
std::vector<uint32_t>& CoreAccess::RoutinesOf(Component* c) { return c->routines_; }
}  // namespace engine
