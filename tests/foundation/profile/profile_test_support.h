#pragma once
// A profile test's world: a data folder of its own, the headless engine, the game's mixer and a
// simulated clock set to a chosen UTC time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "content/audio_content.h"
#include "foundation/profile/user_data.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/format.h"
#include "platform/store/paths.h"
#include "platform/store/prefs.h"

namespace tervane::testing {

inline std::chrono::system_clock::time_point Utc(std::string_view iso) {
  std::chrono::system_clock::time_point t;
  EXPECT_TRUE(engine::ParseIso8601Utc(iso, t)) << iso;
  return t;
}

inline void SetNow(std::string_view iso) { engine::Time::simulatedClock()->SetUtc(Utc(iso)); }

inline std::filesystem::path MakeDataDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "tervane-profile-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  return made ? std::filesystem::path(made) : std::filesystem::path();
}

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = MakeDataDir();
    engine::Paths::SetDataDir(dataDir);
    engine::Prefs::Open(dataDir / "prefs.json");
    engine::Log::StartCapture();
    engine::Engine::Init();
    content::RegisterAudioContent();
    SetNow("2026-06-15T10:00:00Z");
  }
  void TearDown() override {
    engine::Engine::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  // Stores a profile text as an earlier run would have left it.
  static void StoreProfileText(std::string_view text) {
    engine::Prefs::SetString(UserData::kUserDataKey, text);
    engine::Prefs::Save();
  }
  static UserData& Profile() { return *UserData::current; }

  std::filesystem::path dataDir;
};

}  // namespace tervane::testing
