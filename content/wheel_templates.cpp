#include "content/wheel_templates.h"

#include "platform/assets/resources.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "vehicles/wheel_visual.h"

namespace tervane::content {
namespace {

// Every wheel is modelled at this radius; the builder sizes it to each car.
constexpr float kModelRadius = 0.34f;

struct WheelStyle {
  const char* id;
  float width;
};

const WheelStyle kWheelStyles[] = {
    {"Wheel_01", 0.24f}, {"Wheel_05", 0.26f}, {"Wheel_09", 0.30f},
    {"Wheel_12", 0.24f}, {"Wheel_17", 0.28f}, {"Wheel_18", 0.32f},
};

const WheelStyle* FindStyle(const std::string& id) {
  for (const WheelStyle& s : kWheelStyles)
    if (id == s.id) return &s;
  return nullptr;
}

}  // namespace

const std::vector<std::string>& WheelTemplateNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const WheelStyle& s : kWheelStyles) out.emplace_back(s.id);
    return out;
  }();
  return names;
}

engine::Transform* BuildWheelVisual(const std::string& wheelId, engine::Transform* parent) {
  const WheelStyle* style = FindStyle(wheelId);
  if (!style) style = &kWheelStyles[0];
  engine::GameObject* rim = parent ? engine::GameObject::Create(style->id, parent)
                                   : engine::GameObject::CreateTemplate(style->id);
  auto* visual = rim->AddComponent<WheelVisual>();
  visual->radius = kModelRadius;
  visual->width = style->width;
  engine::GameObject::Create("Brake Disc", rim->transform());
  engine::GameObject::Create("Tire", rim->transform());
  return rim->transform();
}

void RegisterWheelTemplates() {
  for (const WheelStyle& s : kWheelStyles) {
    std::string id = s.id;
    engine::Resources::RegisterTemplate(
        id, [id] { return BuildWheelVisual(id, nullptr)->gameObject(); });
  }
}

}  // namespace tervane::content
