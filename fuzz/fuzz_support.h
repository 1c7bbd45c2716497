#pragma once
// What the fuzz targets share: a quiet log, a scratch folder in memory, and a way to fail loudly.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/log.h"

namespace tervane::fuzz {

// Breaks an invariant the parsers promise: libFuzzer keeps the input that did it.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Bad input is the fuzzers' daily bread; its log lines would drown their output.
inline void QuietLog() { engine::Log::SetEcho(false); }

// A folder of this process's own, on a memory file system when there is one (saves flush).
inline std::filesystem::path ScratchDir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? "/dev/shm"
                                     : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tervane-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("cannot make a scratch folder");
    return std::filesystem::path(pattern);
  }();
  return dir;
}

inline void EmptyDir(const std::filesystem::path& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace tervane::fuzz
