#include "content/boot_scene.h"

#include <string>

#include "platform/app/application.h"
#include "platform/core/core.h"

namespace tervane::content {
namespace {

// Stands in for the home scene until the screens exist: shows the loop is alive.
class BootHeartbeat : public engine::Component {
  ENGINE_COMPONENT(BootHeartbeat)

 public:
  void Start() override { engine::Log::Info("Tervane started: boot scene loaded"); }
  void Update() override {
    if (engine::Time::frameCount() % 300 == 0)
      engine::Log::Info("frame " + std::to_string(engine::Time::frameCount()) + ", game time " +
                        std::to_string(engine::Time::time()) + " s");
  }
  void OnApplicationQuit() override { engine::Log::Info("Tervane quitting"); }
};

void BuildBoot(engine::Scene&) { engine::GameObject::Create("Boot")->AddComponent<BootHeartbeat>(); }

}  // namespace

void RegisterScenes() {
  engine::SceneManager::ClearBuild();
  engine::SceneManager::AddToBuild("Boot", BuildBoot);
}

}  // namespace tervane::content
