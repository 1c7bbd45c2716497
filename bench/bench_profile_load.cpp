// Reading a stored profile, an ordinary one and hostile ones: time per load and the heap it
// takes at its peak, as a multiple of the text's size ("peak_per_byte").
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "foundation/profile/user_data.h"
#include "platform/core/log.h"
#include "platform/store/json_record.h"

namespace {

// Every allocation of the program is counted, so a load's peak can be read off.
std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

void Count(size_t size) {
  size_t now = liveBytes.fetch_add(size) + size;
  size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

std::string OrdinaryProfile() {
  tervane::UserData profile;
  profile.AfterLoad();
  return engine::JsonUtility::ToJson(profile);
}

// About `megabytes` of empty records in one list of the profile.
std::string HostileList(int megabytes) {
  std::string text = R"({"cash": 500, "carData": {"carCustomizeKeepers": [{})";
  while (text.size() < size_t(megabytes) * 1000000) text += ",{}";
  return text + "]}}";
}

// Nesting a little under the limit, about `megabytes` in all: wide and deep at once.
std::string HostileNesting(int megabytes) {
  std::string block;
  for (int i = 0; i < 250; ++i) block += R"({"a":)";
  block += "0";
  for (int i = 0; i < 250; ++i) block += "}";
  std::string text = R"({"junk":[)" + block;
  while (text.size() < size_t(megabytes) * 1000000) text += "," + block;
  return text + "]}";
}

void Load(benchmark::State& state, const std::string& text) {
  engine::Log::SetEcho(false);
  engine::JsonLimits limits;
  limits.maxArrayLength = tervane::UserData::kMaxListLength;
  size_t peak = 0;
  for (auto _ : state) {
    size_t before = liveBytes.load();
    peakBytes.store(before);
    tervane::UserData profile;
    benchmark::DoNotOptimize(engine::JsonUtility::FromJsonOverwrite(text, profile, limits));
    peak = std::max(peak, peakBytes.load() - before);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["peak_per_byte"] = double(peak) / double(text.size());
}

void BM_LoadOrdinaryProfile(benchmark::State& state) { Load(state, OrdinaryProfile()); }
void BM_LoadHostileList(benchmark::State& state) { Load(state, HostileList(int(state.range(0)))); }
void BM_LoadHostileNesting(benchmark::State& state) {
  Load(state, HostileNesting(int(state.range(0))));
}

BENCHMARK(BM_LoadOrdinaryProfile);
BENCHMARK(BM_LoadHostileList)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHostileNesting)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(size_t size) {
  Count(size);
  // The size is kept in front of the block, so that delete can uncount it.
  auto* block = static_cast<size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (!block) throw std::bad_alloc();
  *block = size;
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void operator delete(void* p) noexcept {
  if (!p) return;
  auto* block = reinterpret_cast<size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
  liveBytes.fetch_sub(*block);
  std::free(block);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }
