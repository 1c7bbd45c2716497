#pragma once
// A data folder and preference store of the test's own, the headless engine on the simulated
// clock, and the simulated services in scripted mode (nothing answers until the test resolves it).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/core.h"
#include "platform/sdk/journal.h"
#include "platform/sdk/sdk.h"
#include "platform/store/paths.h"
#include "platform/store/prefs.h"

namespace tervane::testing {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tervane-services-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir = pattern;
    engine::Paths::SetDataDir(dataDir);
    engine::Prefs::Open(dataDir / "prefs.json");
    engine::Log::SetEcho(false);
    engine::Log::StartCapture();
    engine::Engine::Init();
    engine::sdk::Sdk::Start(Settings());
    engine::sdk::Journal::Clear();
    engine::Log::ClearCaptured();
  }
  void TearDown() override {
    engine::sdk::Sdk::Stop();
    engine::Engine::Shutdown();
    engine::sdk::Journal::Clear();
    engine::Paths::SetDataDir({});
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  virtual engine::sdk::SdkSettings Settings() { return {}; }

  // The captured lines that contain the fragment, oldest first.
  static std::vector<std::string> LinesWith(std::string_view fragment) {
    std::vector<std::string> out;
    for (const auto& line : engine::Log::Captured())
      if (line.text.find(fragment) != std::string::npos) out.push_back(line.text);
    return out;
  }

  std::filesystem::path dataDir;
};

}  // namespace tervane::testing
