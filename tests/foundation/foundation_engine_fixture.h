#pragma once
// A headless engine on the simulated clock for each test, with the log captured.
#include <gtest/gtest.h>

#include "platform/core/core.h"

namespace tervane::testing {

class FoundationEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::StartCapture();
    engine::Log::ClearCaptured();
    engine::Engine::Init();
  }
  void TearDown() override { engine::Engine::Shutdown(); }
};

}  // namespace tervane::testing
