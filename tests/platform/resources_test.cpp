/*
 * Checks loading by name. A registered asset is created at its first load and the same object is
 * returned after that; a registered template is built by its function and stays outside the scene
 * until Instantiate copies it. Registrations outlast Shutdown and loaded objects do not, so SetUp
 * clears the names before registering its own.
 */
#include "platform/assets/resources.h"

#include <gtest/gtest.h>

#include "platform/core/core.h"

using namespace engine;

namespace {

class Settings : public ScriptableObject {
  ENGINE_ASSET(Settings)
 public:
  int enables = 0;
  float maxSpeed = 10;
  void OnEnable() override { ++enables; }
};

class Marker : public Component {
  ENGINE_COMPONENT(Marker)
 public:
  int awakes = 0;
  void Awake() override { ++awakes; }
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Init();
    Resources::ClearRegistrations();
    Resources::RegisterAsset<Settings>("GameSettings");
    Resources::RegisterTemplate("crate", [] {
      auto* go = GameObject::CreateTemplate("crate");
      go->AddComponent<Marker>();
      GameObject::Create("lid", go->transform());
      return go;
    });
  }
  void TearDown() override { Engine::Shutdown(); }
};

TEST_F(ResourcesTest, AssetLoadsOnceAndEnablesOnFirstLoad) {
  auto* a = Resources::Load<Settings>("GameSettings");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->enables, 1);
  EXPECT_EQ(a->name, "GameSettings");
  a->maxSpeed = 42;
  EXPECT_EQ(Resources::Load<Settings>("GameSettings"), a);
  EXPECT_EQ(a->enables, 1);
}

TEST_F(ResourcesTest, MissingOrWrongTypeIsNone) {
  EXPECT_EQ(Resources::Load<Settings>("Nope"), nullptr);
  // The name exists, but what it yields is a GameObject with no Settings; a mismatch reads as not
  // found.
  EXPECT_EQ(Resources::Load<Settings>("crate"), nullptr);
  EXPECT_EQ(Resources::Load<GameObject>("GameSettings"), nullptr);
}

TEST_F(ResourcesTest, TemplateIsInertAndInstantiatesLive) {
  // Asking for a component type finds it on the template's root.
  auto* marker = Resources::Load<Marker>("crate");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->awakes, 0) << "a template gets no lifecycle";
  EXPECT_TRUE(marker->gameObject()->isTemplate());
  EXPECT_EQ(GameObject::Find("crate"), nullptr) << "templates are not in the scene";
  auto* copy = Instantiate(Resources::Load<GameObject>("crate"));
  EXPECT_EQ(copy->GetComponent<Marker>()->awakes, 1);
  EXPECT_EQ(copy->transform()->childCount(), 1);
}

TEST_F(ResourcesTest, ShutdownForgetsLoadedAssets) {
  Resources::Load<Settings>("GameSettings")->maxSpeed = 99;
  // Nothing is registered again after this, so both loads below rest on the names kept from SetUp,
  // and maxSpeed is back at its initial 10.
  Engine::Shutdown();
  Engine::Init();
  EXPECT_FLOAT_EQ(Resources::Load<Settings>("GameSettings")->maxSpeed, 10);
  EXPECT_NE(Resources::Load<GameObject>("crate"), nullptr);
}

}  // namespace
