#pragma once
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace tervane::content {

// The wheel templates, in the catalogue's order; the first is the default wheel.
const std::vector<std::string>& WheelTemplateNames();

// Builds the wheel visual named `wheelId` under `parent` (a template's root when parent is
// none): the rim carrying the WheelVisual, its brake disc at child 0 and the tire at child 1.
engine::Transform* BuildWheelVisual(const std::string& wheelId, engine::Transform* parent);

void RegisterWheelTemplates();

}  // namespace tervane::content
