#pragma once
// A headless engine on the simulated clock with all of the game's content registered, as the
// program has it at start-up.
#include <gtest/gtest.h>

#include "content/register_content.h"
#include "platform/core/core.h"

namespace tervane::testing {

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::StartCapture();
    engine::Engine::Init();
    content::RegisterAllContent();
  }
  void TearDown() override { engine::Engine::Shutdown(); }
};

}  // namespace tervane::testing
