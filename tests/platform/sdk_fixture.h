#pragma once
// A headless engine with the simulated services in scripted mode, and a data folder of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/engine.h"
#include "platform/sdk/journal.h"
#include "platform/sdk/pending.h"
#include "platform/sdk/sdk.h"
#include "platform/sdk/sdk_thread.h"
#include "platform/store/paths.h"

namespace engine::sdk::test {

class SdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("tervane-sdk-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir_);
    Paths::SetDataDir(dataDir_);
    Paths::DataDir();  // created now, so tests can write files into it
    Engine::Init();
    Log::SetEcho(false);
    Log::StartCapture();
    Sdk::Start(Settings());
    Journal::Clear();
  }
  void TearDown() override {
    Sdk::Stop();
    Engine::Shutdown();
    Journal::Clear();
    Paths::SetDataDir({});
    std::filesystem::remove_all(dataDir_);
  }
  // The settings a test starts with: keys set, the policy's defaults.
  virtual SdkSettings Settings() {
    SdkSettings s;
    s.keys["interstitialAdUnitId"] = "inter-unit-0001";
    return s;
  }
  // The calls of one service with the thread each ran on: "Call@thread".
  static std::vector<std::string> CallsOn(std::string_view service) {
    std::vector<std::string> out;
    for (auto& e : Journal::Entries(service)) out.push_back(e.call + "@" + e.thread);
    return out;
  }

  std::filesystem::path dataDir_;
};

}  // namespace engine::sdk::test
