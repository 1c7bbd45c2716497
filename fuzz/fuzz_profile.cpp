// The profile's JSON text under "user_data": read, brought up to date, written and read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/profile/user_data.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/store/json_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervane;
  static const bool ready = [] {
    fuzz::QuietLog();
    engine::EngineOptions options;
    options.headless = true;
    options.simulatedClock = true;
    engine::Engine::Init(options);
    return true;
  }();
  (void)ready;
  engine::JsonLimits limits;
  limits.maxArrayLength = UserData::kMaxListLength;

  UserData profile;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::JsonUtility::FromJsonOverwrite(text, profile, limits);
  profile.AfterLoad();

  // A profile the game saved always loads again, unchanged.
  std::string saved = engine::JsonUtility::ToJson(profile);
  UserData back;
  if (!engine::JsonUtility::FromJsonOverwrite(saved, back, limits))
    fuzz::Fail("a saved profile is unreadable");
  if (engine::JsonUtility::ToJson(back) != saved) fuzz::Fail("a saved profile changed on reload");
  return 0;
}
