#pragma once
// A headless engine with a 200 x 100 frame, a main camera at the origin looking along +Z, and
// helpers to place boxes; the headless backend records what each frame would draw.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/core.h"
#include "platform/render/headless_backend.h"
#include "platform/render/light.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render.h"

namespace render_test {

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Init();
    engine::Log::StartCapture();
    engine::Log::SetEcho(false);
    engine::Screen::SetSize(200, 100);
    engine::RenderSettings::Reset();
    engine::QualitySettings::Reset();
    engine::Shader::ResetGlobals();
    engine::RenderSystem::Get().SetBackend(nullptr);
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag(engine::Camera::kMainCameraTag);
    camera = go->AddComponent<engine::Camera>();
    camera->fieldOfView = 90;
  }
  void TearDown() override { engine::Engine::Shutdown(); }

  engine::HeadlessBackend& headless() {
    return static_cast<engine::HeadlessBackend&>(engine::RenderSystem::Get().backend());
  }

  // A box renderer at a position, with a material (a fresh lit one when none is given).
  engine::MeshRenderer* Box(const std::string& name, const engine::Vector3& position,
                            engine::MaterialPtr material = nullptr, int layer = 0) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->SetLayer(layer);
    if (!box) box = engine::MeshBuilder::Box();
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(box);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(material ? material : engine::Material::New("Tervane/Lit"));
    return r;
  }

  // Names of the objects the main camera drew in the last frame, in order (one per draw).
  std::vector<std::string> DrawnNames() {
    std::vector<std::string> out;
    for (const auto& d : headless().Draws(camera))
      if (d.draw.renderer && d.target == camera->targetTexture.get())
        out.push_back(d.draw.renderer->gameObject()->name());
    return out;
  }

  engine::Camera* camera = nullptr;
  engine::MeshPtr box;
};

}  // namespace render_test
