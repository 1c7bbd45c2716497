/*
 * Passes the cameras' touch queries straight to the engine's input and event system and keeps no
 * finger state, so callers track fingers themselves by id.
 */
#include "vehicles/cameras/touch_utility.h"

#include "platform/input/input.h"
#include "platform/ui/event_system.h"

namespace tervane {

bool TouchUtility::Enabled = true;

int TouchUtility::TouchCount() { return engine::Input::touchCount(); }

engine::Touch TouchUtility::GetTouch(int index) { return engine::Input::GetTouch(index); }

bool TouchUtility::TouchedUI(int fingerId) {
  const engine::EventSystem* events = engine::EventSystem::current();
  return events && events->IsPointerOverGameObject(fingerId);
}

}  // namespace tervane
