// The preference file as a player's disk may hold it: any bytes at all.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz/fuzz_support.h"
#include "platform/store/prefs.h"

namespace {

bool HasAsideFile(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervane::fuzz;
  using engine::Prefs;
  static const bool quiet = (QuietLog(), true);
  (void)quiet;
  const std::filesystem::path dir = ScratchDir();
  const std::filesystem::path file = dir / "prefs.json";
  EmptyDir(dir);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), size);

  // Whatever the file held, the store opens (setting it aside if need be) and goes on.
  Prefs::Open(file);
  EmptyDir(dir);
  // What the store writes of what it kept, it must read back without complaint.
  Prefs::SetString("fuzz", "kept");
  if (!Prefs::Save()) Fail("a save to the scratch folder failed");
  Prefs::Reload();
  if (HasAsideFile(dir)) Fail("the store could not read its own file");
  if (Prefs::GetString("fuzz") != "kept") Fail("a saved value did not read back");
  return 0;
}
